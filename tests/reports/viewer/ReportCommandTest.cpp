/*
 * Runs the whole Report command on a document made from a model template and checks the commit
 * callback, the chooser, the viewer and what remains in the user hive and the Report folder. SetUp
 * starts the application environment on the hives of a test installation and builds the document
 * on top of it. The dialogs are modal, so their handlers are registered before runReportCommand is
 * called.
 */
#include "ViewerTestSupport.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "reports/PageMargins.h"
#include "reports/viewer/CReportDlg.h"
#include "reports/viewer/CReportOptionDlg.h"
#include "reports/viewer/ReportCommand.h"
#include "settings/AppEnvironment.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kivo {
namespace {

// The Report command as the profile window runs it, on a document made from a model template.
class ReportCommandTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the document goes before the environment it was
    // built from, and the installation goes last.
    test::TestInstallation install;
    QList<int> startMessages;
    std::unique_ptr<AppEnvironment> app;
    std::unique_ptr<CKivoCPSDoc> document;

    void SetUp() override
    {
        AppEnvironment::Options options;
        options.machineHiveOption = install.machineHive();
        options.userHiveOption = install.userHive();
        options.sink = [this](int n, const QString&) { startMessages << n; };
        app = AppEnvironment::start(options);
        ASSERT_TRUE(app);
        document = std::make_unique<CKivoCPSDoc>(ProfileEnvironment::fromApp(*app));
        ASSERT_TRUE(document->OnNewDocument(install.file("profiletemplate/" + test::ReportBench::rotaryModel() + ".rc9")));
    }
};

TEST_F(ReportCommandTest, PageCommitsChooserViewerAndTheMarginsBack)
{
    // the page refuses its pending edit: nothing opens
    int commits = 0;
    // The comma operator counts the call and then returns false, the refusal.
    runReportCommand(nullptr, *app, *document, [&] { return ++commits, false; });
    EXPECT_EQ(commits, 1);

    QString shown;
    QString marginWhileOpen;
    test::onNextModal<CReportOptionDlg>([&](CReportOptionDlg* chooser) {
        // Registered before the keys below are sent, because Return closes the chooser and the
        // command goes on to the viewer.
        test::onNextModal<CReportDlg>([&](CReportDlg* viewer) {
            shown = viewer->findChild<QTextBrowser*>("browser")->toPlainText();
            // Has to be read while the viewer is open: the value is 0.16667 now and an empty
            // string once the command has returned.
            marginWhileOpen = app->userHive().readString(PageMargins::pageSetupKey(), "margin_top");
            QTest::keyClick(viewer, Qt::Key_Escape);
        });
        auto* list = chooser->findChild<QListWidget*>("1082");
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    runReportCommand(nullptr, *app, *document, [&] { return ++commits, true; });
    EXPECT_EQ(commits, 2);
    EXPECT_TRUE(shown.startsWith("Detailed Report")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.contains("CHAN 1"));
    EXPECT_EQ(marginWhileOpen, "0.16667");
    EXPECT_EQ(app->userHive().queryValue(PageMargins::pageSetupKey(), "margin_top"), RegValue::sz(""));
    EXPECT_TRUE(QFile::exists(install.file("Report/Detailed Report.htm")));

    // cancelled in the chooser: no report
    test::onNextModal<CReportOptionDlg>([](CReportOptionDlg* chooser) {
        QTest::mouseClick(chooser->findChild<QPushButton*>("2"), Qt::LeftButton);
    });
    runReportCommand(nullptr, *app, *document);
    // The run above chose the Detailed Report, so a handout file could only come from this
    // cancelled run.
    EXPECT_FALSE(QFile::exists(install.file("Report/Customer Handout.htm")));
    EXPECT_TRUE(startMessages.isEmpty());
}

} // namespace
} // namespace kivo
