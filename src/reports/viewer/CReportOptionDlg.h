#pragma once

#include "reports/ReportGenerator.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace kivo {

// The report chooser: the customer handout and the detailed report, one row each with its
// picture. OK (or a double-click on a row) takes the selected row.
class CReportOptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReportOptionDlg(QWidget* parent = nullptr);

    // The report of the selected row, meaningful after the dialog was accepted.
    ReportGenerator::Kind selectedKind() const;

private:
    void updateOk();

    QListWidget* m_list;
    QPushButton* m_ok;
};

} // namespace kivo
