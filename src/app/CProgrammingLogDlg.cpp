/*
 * Shows the records of the programming log in a table and reads them without blocking the UI. Each
 * change of a filter runs refresh, which collects the filter values, raises m_generation and
 * starts a reading thread; the thread posts its records back to the UI thread, where show fills
 * m_records and the table. Rows of the table and entries of m_records share their index, and the
 * backup and button code relies on that. Export writes the same m_records, so it covers what the
 * filters let through.
 */
#include "app/CProgrammingLogDlg.h"

#include "app/UiText.h"
#include "log/LogExport.h"
#include "platform/CheckedFileWriter.h"
#include "platform/MessageNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QCoreApplication>
#include <QTableWidget>
#include <QVBoxLayout>

#include <thread>

namespace kivo::app {

namespace {

// The buddy must already have its object name, because it is read here and handed back to
// UiText::name. The label's text also becomes the name of the field.
QLabel* labelFor(QWidget* buddy, int number, QWidget* parent)
{
    auto* label = new QLabel(UiText::text(number), parent);
    label->setBuddy(buddy);
    UiText::name(buddy, buddy->objectName(), UiText::text(number));
    return label;
}

} // namespace

CProgrammingLogDlg::CProgrammingLogDlg(ProgrammingLog::Options log, QWidget* parent)
    : QDialog(parent), m_options(std::move(log))
{
    setObjectName(QStringLiteral("programmingLogDialog"));
    setWindowTitle(UiText::text(Msg::LogWindowTitle));
    setAccessibleName(windowTitle());
    // Cleared only in the dialog's own copy of the options, which each refresh hands to a
    // short-lived log that does nothing but read.
    m_options.sendInBackground = false;

    m_serial = new QLineEdit(this);
    m_serial->setObjectName(QStringLiteral("serialFilter"));
    m_sinceOn = new QCheckBox(UiText::text(Msg::LogSinceLabel), this);
    UiText::name(m_sinceOn, QStringLiteral("sinceFilterOn"), UiText::text(Msg::LogSinceLabel));
    m_since = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    m_since->setObjectName(QStringLiteral("sinceFilter"));
    m_since->setAccessibleName(UiText::plain(UiText::text(Msg::LogSinceLabel)));
    m_since->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_since->setCalendarPopup(true);
    // Matches the check box, which starts unchecked; its toggled handler keeps the two in step
    // from then on.
    m_since->setEnabled(false);
    // Room for the whole date and the calendar button in every style.
    m_since->setMinimumWidth(m_since->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    m_operation = new QComboBox(this);
    m_operation->setObjectName(QStringLiteral("operationFilter"));
    // The item data, not the shown text, is what refresh puts in the filter. The entry for any
    // operation carries an empty string.
    m_operation->addItem(UiText::text(Msg::LogAnyChoice), QString());
    for (const QString& name : TransferRecord::operationNames())
        m_operation->addItem(TransferRecord::shownOperation(name), name);
    m_result = new QComboBox(this);
    m_result->setObjectName(QStringLiteral("resultFilter"));
    m_result->addItem(UiText::text(Msg::LogAnyChoice), QString());
    // Relies on the results being numbered from 0 without gaps and on Cancelled being the last; a
    // result added after it would be missing from the filter.
    for (int r = 0; r <= int(TransferRecord::Result::Cancelled); ++r)
        m_result->addItem(TransferRecord::shownResult(TransferRecord::Result(r)), TransferRecord::resultName(TransferRecord::Result(r)));

    auto* filters = new QHBoxLayout;
    filters->addWidget(labelFor(m_serial, Msg::LogSerialLabel, this));
    m_serial->setMinimumWidth(m_serial->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
    filters->addWidget(m_serial, 1);
    filters->addSpacing(12);
    filters->addWidget(m_sinceOn);
    filters->addWidget(m_since);
    filters->addSpacing(12);
    filters->addWidget(labelFor(m_operation, Msg::LogOperationLabel, this));
    filters->addWidget(m_operation);
    filters->addSpacing(12);
    filters->addWidget(labelFor(m_result, Msg::LogResultLabel, this));
    filters->addWidget(m_result);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("logTable"));
    m_table->setAccessibleName(windowTitle());
    // One text holds all headings, parted by "|", and their number sets the column count. It must
    // therefore have a heading for each cell of TransferRecord::shownCells, in the same order.
    const QStringList headings = UiText::text(Msg::LogHeadings).split(QLatin1Char('|'));
    m_table->setColumnCount(int(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAlternatingRowColors(true);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("logNotice"));
    m_notice->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    auto* refreshButton = buttons->addButton(UiText::text(Msg::LogRefresh), QDialogButtonBox::ActionRole);
    UiText::name(refreshButton, QStringLiteral("refreshButton"), refreshButton->text());
    m_export = buttons->addButton(UiText::text(Msg::LogExportButton), QDialogButtonBox::ActionRole);
    UiText::name(m_export, QStringLiteral("exportButton"), m_export->text());
    m_openBackup = buttons->addButton(UiText::text(Msg::LogOpenBackupButton), QDialogButtonBox::ActionRole);
    UiText::name(m_openBackup, QStringLiteral("openBackupButton"), m_openBackup->text());
    auto* close = buttons->addButton(UiText::text(Msg::LogCloseButton), QDialogButtonBox::RejectRole);
    UiText::name(close, QStringLiteral("closeButton"), close->text());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_notice);
    layout->addWidget(buttons);

    // Return emits both returnPressed and editingFinished and so starts two reads; the generation
    // check in show lets only the later one through.
    connect(m_serial, &QLineEdit::returnPressed, this, &CProgrammingLogDlg::refresh);
    connect(m_serial, &QLineEdit::editingFinished, this, &CProgrammingLogDlg::refresh);
    connect(m_sinceOn, &QCheckBox::toggled, this, [this](bool on) {
        m_since->setEnabled(on);
        refresh();
    });
    // A date changed by code while the filter is off leaves the result as it is, so no read is
    // started.
    connect(m_since, &QDateEdit::dateChanged, this, [this] {
        if (m_sinceOn->isChecked())
            refresh();
    });
    // Connected after the combo boxes were filled: the first addItem moves the current index from
    // -1 to 0 and would start a read by itself.
    connect(m_operation, &QComboBox::currentIndexChanged, this, &CProgrammingLogDlg::refresh);
    connect(m_result, &QComboBox::currentIndexChanged, this, &CProgrammingLogDlg::refresh);
    connect(refreshButton, &QPushButton::clicked, this, &CProgrammingLogDlg::refresh);
    connect(m_export, &QPushButton::clicked, this, &CProgrammingLogDlg::exportCsv);
    connect(m_openBackup, &QPushButton::clicked, this, &CProgrammingLogDlg::openChosenBackup);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &CProgrammingLogDlg::updateButtons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &CProgrammingLogDlg::openChosenBackup);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 520);
    // No records have come yet, so this turns Export and Open Backup off until show runs.
    updateButtons();
    refresh();
}

// A std::thread destroyed while still joinable ends the program, so every reader is joined,
// including finished ones and those whose result is out of date. Destruction can therefore take as
// long as the slowest read still under way.
CProgrammingLogDlg::~CProgrammingLogDlg()
{
    for (std::thread& reader : m_readers)
        reader.join();
}

// Runs on the UI thread and reads the widgets here, before the thread starts, because widgets may
// not be touched from another thread. The old rows stay in the table until the new ones arrive.
void CProgrammingLogDlg::refresh()
{
    ProgrammingLog::Filter filter;
    filter.serial = m_serial->text().trimmed();
    // The day begins at midnight UTC, not local time: for a user at UTC+2 the filter starts at
    // 02:00 local time of the chosen day.
    if (m_sinceOn->isChecked())
        filter.since = QDateTime(m_since->date(), QTime(0, 0), Qt::UTC);
    filter.operation = m_operation->currentData().toString();
    filter.result = m_result->currentData().toString();
    // Numbers the reads so that a slow one cannot overwrite a newer one. If reads 4 and 5 are
    // under way and 5 arrives first, 5 is shown and 4 is dropped when it comes.
    const int generation = ++m_generation;
    m_loading = true;
    // A log of its own on the reading thread: connections belong to the thread that opens them.
    m_readers.emplace_back([options = m_options, filter, generation, self = QPointer<CProgrammingLogDlg>(this)] {
        ProgrammingLog log(options);
        QString notice;
        QList<TransferRecord> records;
        // When the log cannot be opened the record list stays empty, and whatever open left in
        // notice travels to show with it.
        if (log.open(&notice))
            records = log.records(filter, &notice);
        // Posted to the application object, since the dialog may be gone by then. The pointer is
        // tested on the UI thread, where the dialog is also destroyed, so it cannot vanish between
        // the test and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, records, notice, generation] {
                if (self)
                    self->show(records, notice, generation);
            },
            Qt::QueuedConnection);
    });
}

void CProgrammingLogDlg::show(const QList<TransferRecord>& records, const QString& notice, int generation)
{
    if (generation != m_generation)
        return; // a later refresh is under way
    m_loading = false;
    // Stored before the rows change, because removing rows can change the selection and call
    // updateButtons, which looks up m_records. The table must stay unsorted for row and index to
    // agree.
    m_records = records;
    m_table->setRowCount(int(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        const TransferRecord& r = records[row];
        // Needs at least 12 cells, as those at 9, 10 and 11 are replaced by index below.
        QStringList cells = r.shownCells();
        // The window shows file names and the start of the checksum; the whole is in the tool tip.
        cells[9] = QFileInfo(r.profile).fileName();
        cells[10] = r.imageSha256.left(16);
        cells[11] = QFileInfo(r.backup).fileName();
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 9)
                item->setToolTip(r.profile);
            else if (c == 10)
                item->setToolTip(r.imageSha256);
            else if (c == 11)
                item->setToolTip(r.backup);
            m_table->setItem(row, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // A notice takes the place of the record count, so a problem while reading is not hidden
    // behind a number.
    m_notice->setText(notice.isEmpty() ? UiText::format(Msg::LogCount, {int(records.size())}) : notice);
    // The current row may now stand for another record without any selection signal, so the
    // buttons are worked out again.
    updateButtons();
    emit loaded();
}

// currentRow is -1 without a selection. Only a recorded backup path is asked for here; whether the
// file still exists is checked when it is opened.
void CProgrammingLogDlg::updateButtons()
{
    const int row = m_table->currentRow();
    m_openBackup->setEnabled(row >= 0 && row < m_records.size() && !m_records[row].backup.isEmpty());
    m_export->setEnabled(!m_records.isEmpty());
}

// Writes the full records, not the shortened cells of the table, and takes them as they stand
// after the file dialog closes.
void CProgrammingLogDlg::exportCsv()
{
    QFileDialog dialog(this, UiText::plain(UiText::text(Msg::LogExportButton)).remove(QStringLiteral("...")));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(UiText::text(Msg::LogCsvFilter));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("programming-log.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    QString error;
    if (!CheckedFileWriter::write(path, LogExport::csv(m_records), &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    m_notice->setText(UiText::format(Msg::LogExported, {int(m_records.size()), path}));
}

// A double click arrives here whatever the state of the button, so the row and the path are
// checked again.
void CProgrammingLogDlg::openChosenBackup()
{
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_records.size())
        return;
    const QString backup = m_records[row].backup;
    if (backup.isEmpty()) {
        QMessageBox::information(this, windowTitle(), UiText::text(Msg::LogNoBackup));
        return;
    }
    // The record keeps only a path, and the file may have been moved or deleted since the
    // transfer.
    if (!QFileInfo(backup).isFile()) {
        QMessageBox::warning(this, windowTitle(), UiText::format(Msg::LogBackupMissing, {backup}));
        return;
    }
    // The dialog opens nothing itself and stays up; the receiver of the signal does the opening.
    emit openBackup(backup);
}

} // namespace kivo::app
