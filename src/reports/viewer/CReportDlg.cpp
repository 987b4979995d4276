/*
 * Shows a stored report in a text browser above a row of buttons and carries out what the buttons
 * ask for. The constructor reads the report once into m_html, and the screen, the preview and the
 * printer all lay out that text, while Save As and E-mail go back to the file. One printer object
 * serves preview, printing and page setup: printer() loads it with the stored margins before a
 * dialog opens, and keepMargins() stores what the dialog changed.
 */
#include "reports/viewer/CReportDlg.h"

#include "platform/Hive.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "reports/PageMargins.h"
#include "reports/ReportMail.h"
#include "reports/ReportPictures.h"
#include "reports/ReportSaveAs.h"
#include "reports/render/ReportPrinter.h"
#include "reports/viewer/ViewerText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTimer>

namespace kivo {
namespace {

constexpr int kEdge = 10;    // from the last button to the right edge
constexpr int kSpacing = 6;  // between buttons

void showMessage(QWidget* parent, int number, const QList<FormatArg>& args = {})
{
    ViewerText::showMessage(parent, number, StringTable::Process().Format(number, args));
}

// Printer minimums win over the stored margins: what cannot be printed is not asked for.
void applyMargins(QPrinter& printer, const QMarginsF& wanted)
{
    // Works on a copy of the layout in inches, so both sets of margins are in the same unit. A
    // stored left margin of 0.1 on a printer that needs 0.17 becomes 0.17.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QMarginsF least = layout.minimumMargins();
    printer.setPageMargins(QMarginsF(qMax(wanted.left(), least.left()), qMax(wanted.top(), least.top()),
                                     qMax(wanted.right(), least.right()), qMax(wanted.bottom(), least.bottom())),
                           QPageLayout::Inch);
}

bool sameMargins(const QMarginsF& a, const QMarginsF& b)
{
    // Margins pass through unit conversions and may come back slightly off; a difference below a
    // ten-thousandth of an inch is no change.
    constexpr qreal e = 1e-4;
    return qAbs(a.left() - b.left()) < e && qAbs(a.top() - b.top()) < e && qAbs(a.right() - b.right()) < e
           && qAbs(a.bottom() - b.bottom()) < e;
}

QString lastSaveFolder; // Save As opens where the last one went, for the rest of the run

} // namespace

// The hive is kept by reference and must outlive the dialog.
CReportDlg::CReportDlg(SavedReport report, Hive& user, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_user(user)
{
    setObjectName(QStringLiteral("CReportDlg"));
    setWindowTitle(ViewerText::text(Msg::Reports));
    setSizeGripEnabled(true);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // A click on a link must not replace the report with another page.
    m_browser->setOpenLinks(false);
    m_browser->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto html = ReportPrinter::readReport(m_report.path);
    // An unreadable report leaves the text empty and the dialog still opens; checkPictures() then
    // tells the user.
    m_html = html.value_or(QString());
    ReportPrinter::prepare(*m_browser->document(), m_html, m_report.folder);
    m_browser->moveCursor(QTextCursor::Start); // the top of the report, not where filling it ended
    m_browser->setAccessibleName(m_browser->documentTitle());

    addButton(QStringLiteral("1104"), Msg::PrintPreview, &CReportDlg::onPrintPreview);
    addButton(QStringLiteral("1098"), Msg::Print, &CReportDlg::onPrint);
    addButton(QStringLiteral("pageSetup"), Msg::PageSetup, &CReportDlg::onPageSetup);
    addButton(QStringLiteral("1099"), Msg::Email, &CReportDlg::onEmail);
    addButton(QStringLiteral("1105"), Msg::SaveAs, &CReportDlg::onSaveAs);
    // No slot is passed because reject() belongs to QDialog and does not fit the pointer type
    // addButton() takes.
    QPushButton* close = addButton(QStringLiteral("2"), Msg::Close, nullptr);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // A page of the report wide, most of the screen high.
    QSize size(860, 760);
    // At most nine tenths of the free screen: 1024 by 768 gives 860 by 691, as only the height is
    // too large.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    // Wide enough for every button in one row: six buttons of 80 give 10 + 6 * 86 = 526, and the
    // second edge below makes it 536.
    int buttonsWidth = kEdge;
    for (QPushButton* b : m_buttons)
        buttonsWidth += b->sizeHint().width() + kSpacing;
    setMinimumSize(buttonsWidth + kEdge, ButtonBand + 120);
    resize(size.expandedTo(minimumSize()));

    // The buttons' places from the corner, taken once; every later size keeps them.
    int right = width() - kEdge;
    // Walked backwards, as Close was added last and sits nearest the corner. Each button is
    // centred in the band: one 30 high has 10 free above and below.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        const QSize hint = (*it)->sizeHint();
        const QPoint topLeft(right - hint.width(), height() - ButtonBand + (ButtonBand - hint.height()) / 2);
        (*it)->setGeometry(QRect(topLeft, hint));
        right -= hint.width() + kSpacing;
    }
    // Offsets are negative: in a window of 860 by 691 a Close button at (770, 651) gets (-90,
    // -40), and at 1000 by 800 it moves to (910, 760).
    for (QPushButton* b : m_buttons)
        m_cornerOffsets << b->pos() - QPoint(width(), height());
    m_browser->setGeometry(0, 0, width(), height() - ButtonBand);

    // Put off until the event loop runs, so that the message does not hold up the constructor
    // before the dialog can be shown.
    if (!html || m_report.hasPictures)
        QTimer::singleShot(0, this, &CReportDlg::checkPictures);
}

CReportDlg::~CReportDlg() = default;

QPushButton* CReportDlg::addButton(const QString& objectName, int text, void (CReportDlg::*slot)())
{
    auto* button = new QPushButton(ViewerText::text(text), this);
    ViewerText::name(button, objectName, button->text());
    button->setAutoDefault(false);
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
    m_buttons << button;
    return button;
}

void CReportDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Without offsets for all buttons the loop below would index past the end of the list.
    if (m_cornerOffsets.size() != m_buttons.size())
        return; // not laid out yet
    const QPoint corner(width(), height());
    m_browser->setGeometry(0, 0, width(), qMax(0, height() - ButtonBand));
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->move(corner + m_cornerOffsets[i]);
}

void CReportDlg::checkPictures()
{
    // One missing picture is enough here, whereas e-mailing refuses only when none is found.
    const bool missing = m_report.hasPictures
                         && ReportPictures::found(m_report.folder, m_report.displayModel).size()
                                < ReportPictures::names(m_report.displayModel).size();
    if (m_html.isEmpty() || missing)
        showMessage(this, Msg::FilesMissing);
}

QPrinter& CReportDlg::printer()
{
    // Created on first use and then kept, so the printer and settings chosen in one dialog are
    // there in the next. The margins are applied on every call, so a change in the hive takes
    // effect.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applyMargins(*m_printer, PageMargins::current(m_user));
    return *m_printer;
}

// Needs the printer to exist, so printer() must have been called before. Unchanged margins are not
// written.
void CReportDlg::keepMargins()
{
    const QMarginsF chosen = m_printer->pageLayout().margins(QPageLayout::Inch);
    if (!sameMargins(chosen, PageMargins::current(m_user)))
        PageMargins::store(m_user, chosen);
}

void CReportDlg::print(QPrinter& target)
{
    if (ReportPrinter::print(m_html, m_report.folder, target) < 0)
        showMessage(this, Msg::ReportPrintFailed);
}

void CReportDlg::onPrintPreview()
{
    QPrintPreviewDialog preview(&printer(), this);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(ViewerText::text(Msg::PrintPreview));
    // Calls the painter directly instead of print(): the preview asks for its pages again and
    // again, and a failure must not open a message each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { ReportPrinter::print(m_html, m_report.folder, *p); });
    preview.resize(size());
    preview.exec();
    // Done whatever exec() returns, as closing the preview is the usual way out of it.
    keepMargins(); // its page setup may have changed them
}

void CReportDlg::onPrint()
{
    QPrintDialog dialog(&printer(), this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // Painting follows the printer's page ranges only, so a selection or a current page could not
    // be honoured.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    keepMargins();
    // The printer is used as the dialog left it, without another round through printer().
    print(*m_printer);
}

void CReportDlg::onPageSetup()
{
    QPageSetupDialog dialog(&printer(), this);
    dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    if (dialog.exec() == QDialog::Accepted)
        keepMargins();
}

void CReportDlg::onSaveAs()
{
    if (lastSaveFolder.isEmpty())
        lastSaveFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, ViewerText::text(Msg::SaveAs), lastSaveFolder, ViewerText::text(Msg::WebPageFilter));
    dialog.setObjectName(QStringLiteral("saveAsDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    dialog.selectFile(QFileInfo(m_report.path).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    // Remembered before saving, so even after a failed save the next dialog opens in this folder.
    lastSaveFolder = QFileInfo(target).absolutePath();
    if (const QString reason = ReportSaveAs::save(m_report, target); !reason.isEmpty())
        showMessage(this, Msg::ReportSaveFailed, {QDir::toNativeSeparators(target), reason});
}

void CReportDlg::onEmail()
{
    if (!ReportMail::mailProgramFound()) {
        showMessage(this, Msg::NoMailProgram);
        return;
    }
    const auto attachments = ReportMail::attachments(m_report.path, m_report.folder, m_report.hasPictures,
                                                     m_report.displayModel);
    if (!attachments) {
        showMessage(this, Msg::FilesMissing);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The answer may arrive long after the dialog has been closed and deleted; the guarded pointer
    // is null then and the answer is dropped.
    QPointer<CReportDlg> self(this);
    ReportMail::send(*attachments, [self](bool noMailProgram) {
        // send() may answer before it returns, while the wait cursor is still set. The timer
        // delays the message until the cursor has been restored.
        if (noMailProgram && self)
            QTimer::singleShot(0, self, [self] { showMessage(self, Msg::NoMailProgram); });
    });
    QGuiApplication::restoreOverrideCursor();
}

} // namespace kivo
