#pragma once

#include "reports/ReportGenerator.h"

#include <QDialog>
#include <memory>

class QPrinter;
class QPushButton;
class QTextBrowser;

namespace kivo {

class Hive;

// The report viewer: the report as the browser shows it, with Print Preview, Print (a printer or
// a PDF file), Page Setup, Save As, E-mail and Close. Printing uses the margins of the user
// hive's page setup, and Page Setup writes the margins chosen there.
class CReportDlg : public QDialog {
    Q_OBJECT
public:
    CReportDlg(SavedReport report, Hive& user, QWidget* parent = nullptr);
    ~CReportDlg() override;

    // The height kept free for the buttons below the browser.
    static constexpr int ButtonBand = 50;

    void onPrintPreview();
    void onPrint();
    void onPageSetup();
    void onSaveAs();
    void onEmail();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* addButton(const QString& objectName, int text, void (CReportDlg::*slot)());
    void checkPictures();
    QPrinter& printer();         // with the hive's margins
    void keepMargins();          // the printer's margins back into the hive
    void print(QPrinter& printer);

    SavedReport m_report;
    Hive& m_user;
    QString m_html;
    QTextBrowser* m_browser;
    QList<QPushButton*> m_buttons;       // right to left from the corner
    QList<QPoint> m_cornerOffsets;        // each button's top-left from the bottom-right corner
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kivo
