/*
 * Writes one profile to a number of radios in a row and lists the outcome of each. start checks
 * the form, saves a copy of the profile and gives a RadioSeries the transfer setup, the options
 * and a function that opens a fresh document from that copy. The series then drives the dialog
 * through its signals: waiting sets the status, radioEnded adds a row, finished ends the run.
 * Input is locked during a run, and the finished series is kept because the summary is made from
 * it.
 */
#include "app/CSeriesDlg.h"

#include "app/UiText.h"
#include "platform/CKivoCPSException.h"
#include "platform/CheckedFileWriter.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kivo::app {

namespace {

// Takes the accessible name from the button's own text, so the two cannot differ.
QPushButton* button(QDialogButtonBox* box, int number, const char* name, QDialogButtonBox::ButtonRole role)
{
    QPushButton* b = box->addButton(UiText::text(number), role);
    UiText::name(b, QString::fromLatin1(name), b->text());
    return b;
}

} // namespace

CSeriesDlg::CSeriesDlg(TransferController::Setup setup, CKivoCPSDoc& profile, const ButtonFeatures& buttons, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_profile(profile), m_buttons(buttons)
{
    setObjectName(QStringLiteral("seriesDialog"));
    setWindowTitle(UiText::text(Msg::SeriesWindowTitle));
    setAccessibleName(windowTitle());
    m_setup.confirmByUser = false; // no OK to press between radios

    // A profile that has no file yet is shown by its title.
    auto* profileName = new QLabel(profile.GetPathName().isEmpty() ? profile.GetTitle() : QFileInfo(profile.GetPathName()).fileName(), this);
    UiText::name(profileName, QStringLiteral("profileName"), UiText::text(Msg::SeriesProfileLabel));
    m_count = new QSpinBox(this);
    m_count->setRange(1, 9999);
    m_count->setValue(10);
    m_verify = new QCheckBox(UiText::text(Msg::SeriesVerify), this);
    m_verify->setChecked(true);
    UiText::name(m_verify, QStringLiteral("verifyRadios"), m_verify->text());
    m_values = new QLineEdit(this);
    auto* browse = new QPushButton(UiText::text(Msg::SeriesBrowse), this);
    UiText::name(browse, QStringLiteral("browseValues"), browse->text());
    m_again = new QCheckBox(UiText::text(Msg::SeriesWriteAgain), this);
    UiText::name(m_again, QStringLiteral("writeAgain"), m_again->text());

    auto* form = new QFormLayout;
    form->addRow(UiText::text(Msg::SeriesProfileLabel), profileName);
    auto* countLabel = new QLabel(UiText::text(Msg::SeriesCountLabel), this);
    countLabel->setBuddy(m_count);
    UiText::name(m_count, QStringLiteral("radioCount"), countLabel->text());
    form->addRow(countLabel, m_count);
    auto* valuesRow = new QHBoxLayout;
    valuesRow->addWidget(m_values, 1);
    valuesRow->addWidget(browse);
    auto* valuesLabel = new QLabel(UiText::text(Msg::SeriesValuesLabel), this);
    valuesLabel->setBuddy(m_values);
    UiText::name(m_values, QStringLiteral("valuesFile"), valuesLabel->text());
    form->addRow(valuesLabel, valuesRow);
    form->addRow(QString(), m_verify);
    form->addRow(QString(), m_again);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("seriesStatus"));
    m_status->setWordWrap(true);
    QFont big = m_status->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_status->setFont(big);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("seriesTable"));
    m_table->setAccessibleName(windowTitle());
    // The number of headings sets the column count and must match the six cells that addRadio
    // fills, in its order.
    const QStringList headings = UiText::text(Msg::FleetSummaryHeadings).split(QLatin1Char('|'));
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* box = new QDialogButtonBox(this);
    m_start = button(box, Msg::SeriesStart, "startSeries", QDialogButtonBox::ActionRole);
    m_stop = button(box, Msg::SeriesStop, "stopSeries", QDialogButtonBox::ActionRole);
    m_save = button(box, Msg::SeriesSaveSummary, "saveSummary", QDialogButtonBox::ActionRole);
    m_close = button(box, Msg::LogCloseButton, "closeButton", QDialogButtonBox::RejectRole);
    // Stop is of use only during a run and the summary only after one; start and ended switch them
    // from here on.
    m_stop->setEnabled(false);
    m_save->setEnabled(false);
    m_start->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(m_table, 1);
    layout->addWidget(box);

    connect(browse, &QPushButton::clicked, this, &CSeriesDlg::browseValues);
    connect(m_start, &QPushButton::clicked, this, &CSeriesDlg::start);
    // The button goes off at once so that Stop is asked for only once. The other controls come
    // back when the series reports finished, not here.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_series)
            m_series->stop();
        m_stop->setEnabled(false);
    });
    connect(m_save, &QPushButton::clicked, this, &CSeriesDlg::saveSummary);
    // Goes through the dialog's own reject, as Escape and the window's close button do, so all
    // three meet the same check for a running series.
    connect(m_close, &QPushButton::clicked, this, &CSeriesDlg::reject);
    resize(860, 520);
}

CSeriesDlg::~CSeriesDlg() = default;

// Only fills in the path; the file is read when the series starts, so changes made to it until
// then count.
void CSeriesDlg::browseValues()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("valuesDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(UiText::text(Msg::LogCsvFilter));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_values->setText(dialog.selectedFiles().first());
}

// Everything that can fail comes before the old series is replaced. After an error the form is
// still usable, and the table and summary of the previous run are still there.
void CSeriesDlg::start()
{
    RadioSeries::Options options;
    options.count = m_count->value();
    options.verify = m_verify->isChecked();
    options.writeAgain = m_again->isChecked();
    options.buttons = m_buttons;
    // An empty field means a series without a values file; a path that fails to load stops the
    // start instead of being passed over.
    if (const QString file = m_values->text().trimmed(); !file.isEmpty()) {
        if (QString error; !options.values.load(file, &error)) {
            QMessageBox::warning(this, windowTitle(), error);
            return;
        }
    }
    // Every radio gets the profile as it stands now, edits not yet saved included.
    try {
        const QString text = m_profile.SavedProfileText();
        // The name is fixed, so each start overwrites the copy of the run before. Documents are
        // opened from it throughout the run, so it must not change meanwhile; Start stays disabled
        // for that time.
        m_copy = m_copyFolder.filePath(QStringLiteral("series") + CKivoCPSDoc::FileExtension);
        QString error;
        if (!CheckedFileWriter::write(m_copy, text.toUtf8(), &error)) {
            QMessageBox::warning(this, windowTitle(), error);
            return;
        }
    } catch (const CKivoCPSException& e) {
        // The exception carries a message number, which the string table turns into text for the
        // user.
        QMessageBox::warning(this, windowTitle(), StringTable::Process().Format(e.messageNumber(), {}));
        return;
    }
    // Environment and path are captured by value, so every document of the run gets the same ones
    // even if the open profile is saved under another name.
    const ProfileEnvironment environment = m_profile.Environment();
    const QString path = m_profile.GetPathName();
    // Replacing the pointer destroys the previous series and with it its signal connections, so an
    // old run cannot add rows to the new table.
    m_series = std::make_unique<RadioSeries>(
        m_setup,
        [this, environment, path]() -> std::unique_ptr<CKivoCPSDoc> {
            // Each call makes a new document owned by the caller, so changes made to it for one
            // radio do not carry over to the next. Null means that the copy could not be opened.
            auto doc = std::make_unique<CKivoCPSDoc>(environment);
            if (!doc->OnOpenDocument(m_copy))
                return nullptr;
            if (!path.isEmpty())
                doc->SetPathName(path); // the log names the profile the dealer chose
            return doc;
        },
        std::move(options));
    // Connected before the series starts, so that its first status text is not lost.
    connect(m_series.get(), &RadioSeries::waiting, this, [this](int, const QString& text) { m_status->setText(text); });
    connect(m_series.get(), &RadioSeries::radioEnded, this, [this](const RadioSeries::Radio& radio, const QString& text) {
        m_status->setText(text);
        addRadio(radio);
    });
    connect(m_series.get(), &RadioSeries::finished, this, &CSeriesDlg::ended);
    m_table->setRowCount(0);
    // The options were already handed over, so a change in these fields would have no effect on
    // the run. ended must enable the same controls again.
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_count, m_verify, m_values, m_again, m_close})
        w->setEnabled(false);
    m_stop->setEnabled(true);
    m_save->setEnabled(false);
    // Comes last, since the series may emit signals from within start and they need the cleared
    // table and the locked controls.
    m_series->start();
}

// Number 0 is shown as "-". The outcome is followed by the message if there is one, and the time
// is given in seconds with one decimal: 83460 ms becomes "83.5".
void CSeriesDlg::addRadio(const RadioSeries::Radio& r)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QStringList cells = {r.number ? QString::number(r.number) : QStringLiteral("-"), r.serial, r.model,
                               RadioSeries::outcomeText(r.outcome) + (r.message.isEmpty() ? QString() : QStringLiteral(": ") + r.message),
                               QFileInfo(r.backup).fileName(), QString::number(r.durationMs / 1000.0, 'f', 1)};
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Column 4 shows just the file name of the backup; its whole path is in the tool tip.
        if (c == 4)
            item->setToolTip(r.backup);
        m_table->setItem(row, c, item);
    }
    m_table->resizeColumnsToContents();
    m_table->scrollToBottom();
}

// Runs when the series reports finished, and unlocks the form for another run with the values as
// they were left.
void CSeriesDlg::ended()
{
    m_status->setText(m_series->summaryLine());
    for (QWidget* w : std::initializer_list<QWidget*>{m_start, m_count, m_verify, m_values, m_again, m_close, m_save})
        w->setEnabled(true);
    m_stop->setEnabled(false);
}

// The CSV comes from the series and not from the table cells. Before the first start there is no
// series and nothing to save.
void CSeriesDlg::saveSummary()
{
    if (!m_series)
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("summaryDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(UiText::text(Msg::LogCsvFilter));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("series.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    if (!CheckedFileWriter::write(dialog.selectedFiles().first(), m_series->summaryCsv(), &error))
        QMessageBox::warning(this, windowTitle(), error);
}

// While the series runs the call has no effect and the dialog stays open; QDialog's close event
// passes through here as well and is ignored if the dialog is still visible afterwards.
void CSeriesDlg::reject()
{
    if (m_series && m_series->running())
        return; // Stop first: a radio may be half written
    QDialog::reject();
}

} // namespace kivo::app
