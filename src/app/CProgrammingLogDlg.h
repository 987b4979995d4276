#pragma once

#include "log/ProgrammingLog.h"

#include <QDialog>
#include <QList>

#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kivo::app {

// Device > Programming Log...: the log's records in a table, newest first, with filters (serial,
// date, operation, result), export to CSV and Open Backup for a record's backup. The records are
// read on a thread of their own (a server may be slow to answer); the table fills when they come.
class CProgrammingLogDlg : public QDialog {
    Q_OBJECT
public:
    CProgrammingLogDlg(ProgrammingLog::Options log, QWidget* parent);
    ~CProgrammingLogDlg() override;

    QTableWidget* table() const { return m_table; }
    const QList<TransferRecord>& records() const { return m_records; }
    // Reads the records again with the filters as they stand.
    void refresh();
    bool loading() const { return m_loading; }

signals:
    // Open Backup: the backup file of the chosen record.
    void openBackup(const QString& path);
    void loaded();

private:
    void show(const QList<TransferRecord>& records, const QString& notice, int generation);
    void exportCsv();
    void openChosenBackup();
    void updateButtons();

    ProgrammingLog::Options m_options;
    QLineEdit* m_serial = nullptr;
    QCheckBox* m_sinceOn = nullptr;
    QDateEdit* m_since = nullptr;
    QComboBox* m_operation = nullptr;
    QComboBox* m_result = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_openBackup = nullptr;
    QList<TransferRecord> m_records;
    int m_generation = 0;
    bool m_loading = false;
    std::vector<std::thread> m_readers; // joined when the dialog goes
};

} // namespace kivo::app
