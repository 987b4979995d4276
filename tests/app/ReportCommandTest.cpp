/*
 * Takes the report command from the menu through the chooser to the viewer, using two replies that
 * are queued in advance and run in the order in which the dialogs open.
 */
#include "AppRig.h"
#include "app/CommandIds.h"

#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

using namespace kivo;
using namespace kivo::test;

TEST(ReportCommand, FromTheMenuTheChosenReportShowsInTheViewer)
{
    AppRig rig;
    ASSERT_TRUE(rig.app().newFromTemplate(rig.templatePath(QStringLiteral("Q7 UHF Rotary 16 Channels"))));
    QString shown;
    rig.modal.then([](QWidget* chooser) {
        EXPECT_EQ(chooser->objectName(), QStringLiteral("CReportOptionDlg"));
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("1082"));
        // Down moves one entry on from the list's starting row, and Return accepts it; the checks
        // below expect that entry to be the detailed report.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    rig.modal.then([&shown](QWidget* viewer) {
        EXPECT_EQ(viewer->objectName(), QStringLiteral("CReportDlg"));
        // The text is copied out while the viewer is still open, because Escape closes it on the
        // next line.
        shown = viewer->findChild<QTextBrowser*>(QStringLiteral("browser"))->toPlainText();
        QTest::keyClick(viewer, Qt::Key_Escape);
    });
    rig.trigger(app::IdReport);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !shown.isEmpty(); }));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Detailed Report")));
    EXPECT_TRUE(shown.contains(QStringLiteral("CHAN 1")));
    EXPECT_TRUE(QFile::exists(rig.installation.file(QStringLiteral("Report/Detailed Report.htm"))));
    EXPECT_TRUE(rig.modal.messages.isEmpty());
}
