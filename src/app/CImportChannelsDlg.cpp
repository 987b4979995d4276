/*
 * Shows what a channel plan would do by really importing it into the open document and then taking
 * the change back. Each choice of placement runs this again and refills the table from the
 * resulting report. The report also keeps the change, and apply() replays it after the dialog is
 * accepted instead of importing anew. The document must therefore not be edited between the last
 * preview and apply().
 */
#include "app/CImportChannelsDlg.h"

#include "app/UiText.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "profile/CKivoCPSDoc.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivo::app {

namespace {

using P = ChannelPlan;

// The order must match both the texts listed in preview() and the translated headings.
// ResultColumn must stay last, as it ends the loop that fills a row.
enum PreviewColumn { LineColumn, ChannelColumn, NameColumn, FrequencyColumn, DuplexColumn, OffsetColumn, ToneColumn,
                     ModeColumn, PowerColumn, SkipColumn, ResultColumn };

// The Tone columns in one cell: the mode with the values that count.
QString toneText(const P::Row& row)
{
    // The mode is compared in lower case but shown as the plan spells it. A mode not handled below
    // is shown without a value.
    const QString mode = row.cell(P::Tone);
    const QString lower = mode.toLower();
    if (lower == QLatin1String("tone"))
        return mode + u' ' + row.cell(P::RToneFreq);
    if (lower == QLatin1String("tsql"))
        return mode + u' ' + row.cell(P::CToneFreq);
    if (lower == QLatin1String("dtcs"))
        return mode + u' ' + row.cell(P::DtcsCode) + u' ' + row.cell(P::DtcsPolarity);
    if (lower == QLatin1String("cross")) {
        // Transmit and receive sides are looked up separately, and each side has its own tone and
        // code columns. "Tone->DTCS" with 88.5 and 023 shows "Tone->DTCS 88.5→023"; a side left
        // empty, as in "->DTCS", adds no value.
        const QString cross = row.cell(P::CrossMode);
        const QString tx = cross.section(QStringLiteral("->"), 0, 0).toLower();
        const QString rx = cross.section(QStringLiteral("->"), 1).toLower();
        QString t = tx == QLatin1String("tone") ? row.cell(P::RToneFreq) : tx == QLatin1String("dtcs") ? row.cell(P::DtcsCode) : QString();
        QString r = rx == QLatin1String("tone") ? row.cell(P::CToneFreq) : rx == QLatin1String("dtcs") ? row.cell(P::RxDtcsCode) : QString();
        return QStringLiteral("%1 %2→%3").arg(cross, t, r);
    }
    return mode;
}

} // namespace

CImportChannelsDlg::CImportChannelsDlg(CKivoCPSDoc& document, ChannelPlan::Table table, NominalPower power,
                                       const QString& fileName, QWidget* parent)
    : QDialog(parent), m_document(document), m_plan(std::move(table)), m_power(std::move(power))
{
    setObjectName(QStringLiteral("CImportChannelsDlg"));
    setWindowTitle(UiText::format(Msg::PlanPreviewTitle, {QFileInfo(fileName).fileName()}));
    auto* layout = new QVBoxLayout(this);

    auto* placements = new QHBoxLayout;
    const int captions[] = {Msg::PlanModeLocation, Msg::PlanModeAppend, Msg::PlanModeReplace};
    const char* names[] = {"placeAtLocation", "placeAppend", "placeReplace"};
    for (int i = 0; i < 3; ++i) {
        m_placements[i] = new QRadioButton(UiText::text(captions[i]), this);
        UiText::name(m_placements[i], QString::fromLatin1(names[i]), m_placements[i]->text());
        placements->addWidget(m_placements[i]);
        // Changing the choice toggles two buttons, one off and one on. Reacting only to the one
        // switched on runs a single preview.
        connect(m_placements[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                preview();
        });
    }
    placements->addStretch();
    layout->addLayout(placements);

    m_table = new QTableWidget(this);
    // One text holds all the headings, separated by bars, and their number sets the column count.
    // It has to yield eleven, one for each PreviewColumn.
    const QStringList headings = UiText::text(Msg::PlanPreviewHeadings).split(u'|');
    UiText::name(m_table, QStringLiteral("previewTable"), windowTitle());
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);
    layout->addWidget(m_table, 1);

    m_summary = new QLabel(this);
    UiText::name(m_summary, QStringLiteral("summaryLabel"), QString());
    layout->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(UiText::text(Msg::PlanImportButton), QDialogButtonBox::AcceptRole);
    UiText::name(m_import, QStringLiteral("importButton"), m_import->text());
    m_import->setDefault(true);
    QPushButton* cancel = buttons->addButton(UiText::text(141), QDialogButtonBox::RejectRole);
    UiText::name(cancel, QStringLiteral("2"), cancel->text());
    // Accepting only closes the dialog; the document changes when the caller then calls apply().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    resize(1100, 520);
    // Must come last: it triggers the first preview, which uses the table, the summary and the
    // Import button.
    m_placements[0]->setChecked(true); // previews
}

ChannelPlan::Placement CImportChannelsDlg::placement() const
{
    return m_placements[2]->isChecked() ? P::Replace : m_placements[1]->isChecked() ? P::Append : P::AtLocation;
}

void CImportChannelsDlg::preview()
{
    // Importing and reverting may touch the modified flag, so it is saved here and restored on
    // both the normal and the exception path. Merely looking at a preview must not make the
    // profile count as changed.
    const bool wasModified = m_document.IsModified();
    try {
        m_report = ChannelPlan::import(m_document, m_plan, {placement(), -1}, m_power);
        // Only an accepted import is reverted. Its change stays in the report, ready for apply().
        if (m_report.outcome.accepted())
            m_report.outcome.change.revert(m_document.RootItem());
        m_summary->setText(UiText::format(Msg::PlanPreviewSummary, {m_report.taken(), int(m_report.rows.size()), m_report.refused()}));
    } catch (const CKivoCPSException& e) {
        // Drops the report of the previous placement, so that its rows and its change cannot be
        // taken for those of this one.
        m_report = {};
        m_summary->setText(e.messageText());
    }
    m_document.SetModifiedFlag(wasModified);
    m_import->setEnabled(m_report.outcome.accepted());

    m_table->setRowCount(0);
    const auto addRow = [this](const QString& line, const P::Row& cells, const QString& channel, const QString& result, bool bad) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        // Same order as PreviewColumn. An offset means nothing without a duplex setting, so it is
        // shown only when there is one.
        const QString texts[] = {line, channel, cells.cell(P::Name), cells.cell(P::Frequency), cells.cell(P::Duplex),
                                 cells.cell(P::Duplex).isEmpty() ? QString() : cells.cell(P::Offset), toneText(cells),
                                 cells.cell(P::Mode), cells.cell(P::Power), cells.cell(P::Skip), result};
        for (int c = 0; c <= ResultColumn; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setToolTip(texts[c]);
            if (bad)
                item->setForeground(QColor(0xB0, 0x00, 0x20));
            m_table->setItem(r, c, item);
        }
    };
    for (int i = 0; i < m_report.rows.size(); ++i) {
        // Report rows and plan rows share the index i. A refused row shows the plan's own cells,
        // since it produced no channel; the others show the channel as it is after the import.
        const P::RowResult& row = m_report.rows[i];
        QStringList notes;
        for (const P::Note& n : row.notes)
            notes << n.column + QStringLiteral(": ") + n.reason;
        if (row.status == P::RowResult::Refused) {
            addRow(QString::number(row.line), m_plan.rows.value(i), m_plan.rows.value(i).cell(P::Location),
                   UiText::format(Msg::PlanRefused, {notes.join(QStringLiteral("; "))}), true);
            continue;
        }
        // The status is used as an index into these three entries. Refused rows have no entry here
        // and must have left through the branch above.
        const int status[] = {Msg::PlanAdded, Msg::PlanChanged, Msg::PlanUnchanged};
        QString result = UiText::text(status[row.status]);
        for (const QString& n : notes)
            result += QStringLiteral("; ") + UiText::format(Msg::PlanWarning, {n});
        // Channels are counted from 0 in the report and from 1 on screen, so channel 4 appears as
        // 5.
        addRow(QString::number(row.line), row.after, QString::number(row.channel + 1), result, false);
    }
    // These channels come from the profile and not from the plan, so their line cell stays empty.
    for (const P::Row& removed : m_report.removed)
        addRow(QString(), removed, removed.cell(P::Location), UiText::text(Msg::PlanRemoved), false);
    // Refusals listed apart from the rows have only a reason and perhaps a line; a line of 0 is
    // shown as blank.
    for (const P::Note& n : m_report.fileRefusals) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, LineColumn, new QTableWidgetItem(n.line ? QString::number(n.line) : QString()));
        auto* item = new QTableWidgetItem(UiText::format(Msg::PlanRefused, {n.reason}));
        item->setForeground(QColor(0xB0, 0x00, 0x20));
        m_table->setItem(r, ResultColumn, item);
    }
    // The result column takes the width left; its reasons wrap onto further lines.
    m_table->resizeColumnsToContents();
    // Sizing to contents would make this column as wide as its longest reason. The row heights are
    // computed afterwards because wrapping depends on the widths.
    m_table->setColumnWidth(ResultColumn, 300);
    m_table->resizeRowsToContents();
}

void CImportChannelsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_table->resizeRowsToContents(); // the result column has its width now
}

EditOutcome CImportChannelsDlg::apply()
{
    // Without an accepted import nothing is touched and the caller gets an empty outcome.
    if (!m_report.outcome.accepted())
        return {};
    // Replays the recorded change on the state that the preview restored, so the result is exactly
    // what the table showed. The modified flag has to be set explicitly, because the preview put
    // it back.
    m_report.outcome.change.reapply(m_document.RootItem());
    m_document.SetModifiedFlag(true);
    return m_report.outcome;
}

} // namespace kivo::app
