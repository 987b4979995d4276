/*
 * Works the report viewer as a user would, with mouse clicks and typed keys, and checks what comes
 * out: window geometry, message texts, mail arguments, PDF files, saved copies and stored margins.
 * ReportBench produces a report and the test opens it in CReportDlg, finding buttons by object
 * name. Modal dialogs hold up the click that opens them, so the code that answers one is always
 * registered before the click. Mail goes to a small script that stands in for the mail program
 * through PATH.
 */
#include "ViewerTestSupport.h"
#include "reports/PageMargins.h"
#include "reports/ReportPictures.h"
#include "reports/render/ReportPrinter.h"
#include "reports/viewer/CReportDlg.h"
#include "reports/viewer/ReportCommand.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kivo {
namespace {

using test::ReportBench;
using Kind = ReportGenerator::Kind;

// PDF positions are in points, 72 to the inch, so a margin of 0.23667 inch lies at about 17.
constexpr qreal kInch = 72.0;

class CReportDlgTest : public ::testing::Test {
protected:
    ReportBench bench;
    QStringList messages; // texts of the message boxes shown
    // Taken when the fixture is built, before a test can change PATH. TearDown puts it back even
    // when an ASSERT ended the test early.
    QByteArray path = qgetenv("PATH");

    void TearDown() override { qputenv("PATH", path); }

    QPushButton* button(QWidget& viewer, const char* name) { return viewer.findChild<QPushButton*>(name); }
    // ASSERT leaves only this helper, not the test that called it.
    void click(QWidget& viewer, const char* name)
    {
        QPushButton* b = button(viewer, name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A mail program on an otherwise empty PATH that writes its arguments, one a line, beside itself
    // and ends with exitCode.
    QString fakeMailProgram(int exitCode)
    {
        // "$0.args" is the script's own path with .args added. The script names its shell by full
        // path and needs no other program from PATH, so it runs although PATH holds nothing but
        // its folder.
        const QString script = bench.temp.write(
            "bin/xdg-email", QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit %1\n")
                                 .arg(exitCode).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFileInfo(script).absolutePath().toLocal8Bit());
        return script + ".args";
    }
    // The lines a fake mail program wrote, once it has.
    QStringList mailArguments(const QString& file)
    {
        // The mail program runs on its own, so its file may appear some time after the click.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
        QTest::qWait(50); // the script has closed it
        // Dropping empty parts removes the one after the last line break.
        return QString::fromUtf8(test::readAll(file)).split('\n', Qt::SkipEmptyParts);
    }
    // Prints through the Print button and the print dialog into a PDF file.
    void printToFile(QWidget& viewer, const QString& pdf)
    {
        // Registered first, because the click below returns only after the dialog has closed. The
        // name is typed over the one the dialog suggests, and choosing the PDF entry makes the
        // output go to that file.
        test::onNextModal<QPrintDialog>([pdf](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>("printers");
            printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
            auto* file = dialog->findChild<QLineEdit*>("filename");
            file->selectAll();
            QTest::keyClicks(file, pdf);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        click(viewer, "1098");
    }
};

// The browser fills the window above a band of fixed height, and the buttons in that band keep
// their distance from the lower right corner at every size.
TEST_F(CReportDlgTest, BrowserAboveTheBandButtonsKeepTheirCorner)
{
    // The dealer's texts have to be set before the report is produced, since they become part of
    // it.
    ASSERT_TRUE(bench.setDealer({"Radio Service Miller\r\nHarbour Road 12\r\nPortsmouth", "Thank you for your order.",
                                 "Phone +44 23 9200 0000\r\nservice@miller-radio.example"}));
    const SavedReport report = bench.produce(Kind::Handout, ReportBench::rotaryModel());
    CReportDlg viewer(report, bench.user);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(viewer.windowTitle(), "Reports");
    auto* browser = viewer.findChild<QTextBrowser*>("browser");
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->toPlainText().contains("CHAN 1"));
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(browser->accessibleName(), "Customer Handout");

    // Listed in the order they stand from left to right, which the check on their positions relies
    // on.
    const QList<std::pair<const char*, QString>> buttons = {{"1104", "Print Preview"}, {"1098", "Print"},
        {"pageSetup", "Page Setup"}, {"1099", "E-mail"}, {"1105", "Save As"}, {"2", "Close"}};
    QList<QPoint> fromCorner;
    for (const auto& [name, label] : buttons) {
        QPushButton* b = button(viewer, name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->text(), label);
        EXPECT_EQ(b->accessibleName(), label);
        EXPECT_GT(b->y(), viewer.height() - CReportDlg::ButtonBand);
        // Stores the distance from the lower right corner, so both numbers are negative. A button
        // at (700, 570) in a window of 800 by 600 gives (-100, -30) and has to be at (1000, 870)
        // when the window is 1100 by 900.
        fromCorner << b->pos() - QPoint(viewer.width(), viewer.height());
    }
    for (int i = 1; i < fromCorner.size(); ++i) // left to right, none on another
        EXPECT_GE(fromCorner[i].x(), fromCorner[i - 1].x() + button(viewer, buttons[i - 1].first)->width());
    // Pictures are saved only when the variable names a folder. The browser is scrolled back to
    // the top afterwards.
    if (const QString dir = qEnvironmentVariable("KIVOCPS_SCREENSHOT_DIR"); !dir.isEmpty()) {
        viewer.grab().save(dir + "/report-viewer-handout.png");
        browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum()); // the dealer's foot
        viewer.grab().save(dir + "/report-viewer-handout-foot.png");
        browser->verticalScrollBar()->setValue(0);
    }

    // Grows the window, makes it as narrow as it may be, then sets a middle size, so the layout
    // has to follow in both directions.
    for (const QSize size : {QSize(1100, 900), QSize(viewer.minimumWidth(), 400), QSize(800, 600)}) {
        viewer.resize(size);
        EXPECT_EQ(browser->geometry(), QRect(0, 0, size.width(), size.height() - CReportDlg::ButtonBand));
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(button(viewer, buttons[i].first)->pos() - QPoint(size.width(), size.height()), fromCorner[i])
                << buttons[i].first;
    }
    click(viewer, "2");
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(CReportDlgTest, MissingPicturesAreToldTheReportStillShowsAndMailsWhatIsThere)
{
    const SavedReport report = bench.produce(Kind::Handout, ReportBench::displayModel());
    // The pictures go before the viewer is built, so it finds them missing when it opens.
    ASSERT_TRUE(QFile::remove(report.folder + "/12.jpg") && QFile::remove(report.folder + "/13.jpg"));
    test::answerNextMessage(messages);
    CReportDlg viewer(report, bench.user);
    viewer.show();
    // The message comes from the event loop after show, so the test has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages, QStringList{"Some files needed by CPS are not available.\nPlease reinstall CPS."});
    EXPECT_TRUE(viewer.isVisible());

    // the report and the 16 pictures there are, in list order; nothing more to tell
    const QString args = fakeMailProgram(0);
    click(viewer, "1099");
    // Each file takes two arguments, "--attach" and its path. With "--utf8", the report and 16
    // pictures that makes 1 + 2 + 32 = 35 lines.
    QStringList expected = {"--utf8", "--attach", report.path};
    for (const QString& name : ReportPictures::names(true))
        if (name != "12.jpg" && name != "13.jpg")
            expected << "--attach" << report.folder + "/" + name;
    EXPECT_EQ(mailArguments(args), expected);
    // Leaves time for a second message that should not come.
    QTest::qWait(100);
    EXPECT_EQ(messages.size(), 1);
}

// Three ends of a mail attempt: no program at all and exit code 3 give the same message, any other
// exit code gives none.
TEST_F(CReportDlgTest, EmailWithoutAMailProgramTellsSo)
{
    const QString noMail = "The MAPI is not installed, you need to install it to send an e-mail.";
    const SavedReport report = bench.produce(Kind::Detailed, ReportBench::rotaryModel());
    CReportDlg viewer(report, bench.user);
    viewer.show();

    // The script is later put in the folder bin below this one, so this folder itself has no mail
    // program.
    qputenv("PATH", bench.temp.path().toLocal8Bit()); // no xdg-email anywhere
    test::answerNextMessage(messages);
    click(viewer, "1099");
    EXPECT_EQ(messages, QStringList{noMail});

    // a mail program that finds no way to send (xdg-email's exit code 3)
    const QString args = fakeMailProgram(3);
    test::answerNextMessage(messages);
    click(viewer, "1099");
    // The arguments are checked first; the message follows only when the program has ended and its
    // exit code is known, hence the wait below.
    EXPECT_EQ(mailArguments(args), (QStringList{"--utf8", "--attach", report.path})); // one file: the report
    EXPECT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2; }, 5000));
    EXPECT_EQ(messages.value(1), noMail);

    // a mail program that was cancelled (any other end) is no error
    QFile::remove(args);
    // Writes the same script again with another exit code. The old arguments file had to go first,
    // or mailArguments would find it and return before this run was over.
    fakeMailProgram(4);
    click(viewer, "1099");
    // Called only to wait until the program has run.
    mailArguments(args);
    QTest::qWait(100);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(button(viewer, "1099")->isEnabled());
}

// The report brings its own margins, which replace the user's while the viewer is open. Changes in
// Page Setup count for that time only, and closing the viewer restores what the user had.
TEST_F(CReportDlgTest, PageSetupMarginsPrintWhileOpenTheUsersComeBackAfterEveryRun)
{
    if (!test::havePdfTools())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const SavedReport report = bench.produce(Kind::Detailed, ReportBench::displayModel());
    const QString key = PageMargins::pageSetupKey();
    ASSERT_TRUE(bench.user.createKey(key));
    // Half an inch is neither the report's margin nor the one typed later, so each of the three
    // can be told from the others.
    for (const QString& name : PageMargins::valueNames())
        ASSERT_TRUE(bench.user.setValue(key, name, RegValue::sz("0.5")));

    // The left margin is the smallest left edge of a word. A PDF without words leaves the huge
    // start value, which fails the check.
    const auto leftMargin = [](const QString& pdf) {
        qreal left = 1e9;
        for (const test::PdfWord& w : test::readPdf(pdf).words)
            left = qMin(left, w.box.left());
        return left;
    };

    // The second run shows that the inch set in the first is gone and the report's margin is back.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QString marginWhileOpen;
        // Runs inside showReport, while the viewer is open. The margin has to be read here,
        // because it is replaced again before showReport returns.
        test::onNextModal<CReportDlg>([&](CReportDlg* viewer) {
            marginWhileOpen = bench.user.readString(key, "margin_left");
            // the report's margins print
            const QString pdf = bench.temp.file(QString("run%1.pdf").arg(run));
            printToFile(*viewer, pdf);
            // Expects about 17 points; the user's half inch would give 36.
            EXPECT_NEAR(leftMargin(pdf), 0.23667 * kInch, 1);
            if (run == 1) {
                // the dealer sets one inch on the left
                test::onNextModal<QPageSetupDialog>([](QPageSetupDialog* dialog) {
                    // The unit comes first, since the number typed below is taken in the unit
                    // chosen.
                    auto* units = dialog->findChild<QComboBox*>("unitCombo");
                    units->setCurrentIndex(units->findText("Inches (in)"));
                    auto* left = dialog->findChild<QDoubleSpinBox*>("leftMargin");
                    left->findChild<QLineEdit*>()->selectAll();
                    QTest::keyClicks(left, "1");
                    // Leaving the field makes the spin box take over the typed text.
                    QTest::keyClick(left, Qt::Key_Tab);
                    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
                QTest::mouseClick(viewer->findChild<QPushButton*>("pageSetup"), Qt::LeftButton);
                EXPECT_EQ(bench.user.readString(key, "margin_left"), "1.00000");
                // Printing again shows that the new margin counts at once, without opening the
                // viewer anew.
                printToFile(*viewer, bench.temp.file("one-inch.pdf"));
                EXPECT_NEAR(leftMargin(bench.temp.file("one-inch.pdf")), kInch, 1);
            }
            // Closing the viewer lets showReport return, so the handler must not end without it.
            QTest::mouseClick(viewer->findChild<QPushButton*>("2"), Qt::LeftButton);
        });
        showReport(nullptr, report, bench.user);
        EXPECT_EQ(marginWhileOpen, "0.23667");
        // the user's margins are back, also for the next run of the program
        const Hive nextRun(bench.install.userHive(), Hive::Access::ReadOnly);
        // The values are read through a hive opened afresh from the user's file, so they must have
        // been saved and not just changed in bench.user.
        for (const QString& name : PageMargins::valueNames())
            EXPECT_EQ(nextRun.readString(key, name), "0.5") << name.toStdString();
    }
}

// The preview must have more than one page, and leaving it must not close the viewer.
TEST_F(CReportDlgTest, PrintPreviewShowsThePagesThatPrint)
{
    const SavedReport report = bench.produce(Kind::Detailed, ReportBench::displayModel());
    CReportDlg viewer(report, bench.user);
    viewer.show();
    int pages = 0;
    test::onNextModal<QPrintPreviewDialog>([&pages](QPrintPreviewDialog* preview) {
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        // The pages are laid out after the dialog has opened, so the count can still be 0 at
        // first.
        EXPECT_TRUE(QTest::qWaitFor([widget] { return widget->pageCount() > 0; }, 5000));
        pages = widget->pageCount();
        // Escape closes the preview; until then the click below does not return.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    click(viewer, "1104");
    // The count stays 0 if the preview never opened, so this also proves that it did.
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(viewer.isVisible());
}

TEST_F(CReportDlgTest, SaveAsKeepsThePicturesOrTellsWhyNot)
{
    const SavedReport report = bench.produce(Kind::Handout, ReportBench::rotaryModel());
    CReportDlg viewer(report, bench.user);
    viewer.show();
    // Answers the file dialog with the path given. The dialog is made active before typing, and
    // the path is captured by value because the handler runs later, during the click.
    const auto saveAs = [&](const QString& target) {
        test::onNextModal<QFileDialog>([target](QFileDialog* dialog) {
            dialog->activateWindow();
            (void)QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }, 2000);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->selectAll();
            QTest::keyClicks(name, target);
            QTest::keyClick(name, Qt::Key_Return);
        });
        click(viewer, "1105");
    };

    // The spaces in the folder and file name test that picture links are encoded: "handout
    // copy.htm" gets the folder "handout copy_files", written as handout%20copy_files in the page.
    const QString target = bench.temp.file("for customer/handout copy.htm");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    saveAs(target);
    EXPECT_TRUE(messages.isEmpty());
    const auto html = ReportGenerator::decodeReport(test::readAll(target));
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains("src=\"handout%20copy_files/Rotary.jpg\""));
    // No picture link may still point beside the page, as in the report itself.
    EXPECT_FALSE(html->contains("src=\"1.jpg\""));
    const QString pictures = bench.temp.file("for customer/handout copy_files");
    // The full list of pictures must be in the new folder, and the one compared below must be the
    // same byte for byte.
    EXPECT_EQ(ReportPictures::found(pictures, false), ReportPictures::names(false));
    EXPECT_EQ(test::readAll(pictures + "/Rotary.jpg"), test::readAll(report.folder + "/Rotary.jpg"));
    // the copy shows its pictures from where it lies
    QTextDocument copy;
    // The copy's own folder is given, not the report's, so pictures are looked for where the copy
    // lies.
    ReportPrinter::prepare(copy, *html, QFileInfo(target).absolutePath());
    EXPECT_FALSE(copy.resource(QTextDocument::ImageResource, QUrl("handout%20copy_files/Rotary.jpg")).isNull());

    // a folder without write permission: told with the reason, nothing made, the viewer stays
    const QString locked = bench.temp.file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // The folder can be opened and listed but nothing can be made in it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    {
        // Permission bits do not stop a process with root rights, so the save runs under this
        // guard, which ends with the block.
        const test::WithoutPermissionOverride asEveryone;
        test::answerNextMessage(messages);
        saveAs(locked + "/handout.htm");
    }
    // Write permission comes back before the next ASSERT can end the test, so that the folder can
    // be removed afterwards.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The report could not be saved as \"" + locked + "/handout.htm\".\n"))
        << messages.first().toStdString();
    // Leaves out the first letter to match the system's reason with a capital or a small p.
    EXPECT_TRUE(messages.first().contains("ermission")) << messages.first().toStdString();
    // Neither a page nor a picture folder may be left from the failed attempt.
    EXPECT_TRUE(QDir(locked).isEmpty());
    EXPECT_TRUE(viewer.isVisible());
}

} // namespace
} // namespace kivo
