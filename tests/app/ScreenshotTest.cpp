/*
 * Drives the real window through set scenes and saves them as PNG files in the folder named by
 * KIVOCPS_SCREENSHOTS. The tests skip themselves unless that variable is set and Qt runs on xcb,
 * so an ordinary test run passes them by. A scene starts the application through a fresh AppRig,
 * brings up the state to show and takes the picture. Where a command opens a modal dialog, the
 * action that photographs and closes it is queued on rig.modal before the command is triggered.
 */
#include "AppRig.h"

#include "app/CDealerInfoDialog.h"
#include "app/CReadWriteDialog.h"
#include "app/CommandIds.h"
#include "app/HelpViewer.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"

#include <QTreeView>

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace kivo;
using namespace kivo::app;
using namespace kivo::test;

namespace {

// Empty when the variable is not set, which is the first half of the skip condition in the tests
// below.
QString shotFolder() { return qEnvironmentVariable("KIVOCPS_SCREENSHOTS"); }

// The whole screen as the user sees it (under Xvfb: the main window fills it).
void shoot(const QString& name)
{
    // The wait runs the event loop, so pending repaints reach the screen before it is grabbed.
    QTest::qWait(300);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    // The assertion leaves just this helper: a picture that cannot be saved marks the test as
    // failed, but the caller goes on with its next scene.
    ASSERT_TRUE(shot.save(QDir(shotFolder()).filePath(name + QStringLiteral(".png"))));
}

} // namespace

// Screenshots for the README, taken only under a real display: KIVOCPS_SCREENSHOTS=DIR with
// QT_QPA_PLATFORM=xcb (scripts/screenshots.sh).
TEST(Screenshots, MainWindowProgressAndDialogs)
{
    if (shotFolder().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    QDir().mkpath(shotFolder());
    AppRig rig(false);
    // The simulated radio works on a copy in the temporary folder, not on the installation's demo
    // file.
    rig.radioFile = rig.temp.write(QStringLiteral("demo.radio"),
                                   readAll(rig.installation.file(QStringLiteral("demo/Q5 UHF Display 19 Channels.radio"))));
    app::AppOptions o = rig.options();
    // Slows the transfer to the pace of a real cable; without it the read could be over before the
    // bar is caught partway.
    o.cable += QStringLiteral(",timing");
    o.files = {rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))};
    ASSERT_TRUE(rig.start(o));
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.action(IdRead)->isEnabled(); }, 5000));
    shoot(QStringLiteral("main-window"));

    // Queued before the read is triggered, because the dialog appears while the command is being
    // carried out.
    rig.modal.then([&](QWidget* d) {
        auto* dialog = qobject_cast<CReadWriteDialog*>(d);
        ASSERT_TRUE(dialog);
        // Waiting here keeps the event loop turning, so the transfer goes on behind the dialog.
        // The picture is taken a little after the bar reaches 40, as shoot waits another 300 ms.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->bar()->value() >= 40; }, 20000));
        shoot(QStringLiteral("progress-read"));
        // OK becomes available when the transfer has ended; a click before that would do nothing
        // and leave the dialog open.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->okButton()->isEnabled(); }, 20000));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    // The template given in o.files is already open, so the finished read asks where its result
    // goes.
    rig.modal.click(QStringLiteral("Yes")); // a new profile
    rig.trigger(IdRead);
    // Both conditions count: the transfer has to be over and the queued dialog actions used up
    // before the next scene queues its own.
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done() && !rig.frame().transferRunning(); }, 30000));

    rig.modal.then([](QWidget* d) {
        shoot(QStringLiteral("dealer-information"));
        d->close();
    });
    rig.trigger(IdDealerInfo);
    // The dialog is closed without a choice, so the scene leaves no further profile behind.
    rig.modal.then([](QWidget* d) {
        shoot(QStringLiteral("new-profile"));
        d->close();
    });
    rig.trigger(IdFileNew);
    ASSERT_TRUE(AppRig::waitFor([&] { return rig.modal.done(); }));
}

// The window as a dealer sees it without a cable: nothing answers, Read and Write are off.
TEST(Screenshots, MainWindowWithoutACable)
{
    if (shotFolder().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    QDir().mkpath(shotFolder());
    AppRig rig(false);
    app::AppOptions o = rig.options();
    // Names a path in the temporary folder that this test does not create, so there is no port to
    // open and the result does not depend on what is plugged into the machine.
    o.cable = QStringLiteral("tty:") + rig.temp.file(QStringLiteral("no-cable"));
    o.files = {rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))};
    ASSERT_TRUE(rig.start(o));
    // Gives the window time to settle on its state without a cable before the picture.
    QTest::qWait(1500);
    shoot(QStringLiteral("main-window-no-cable"));
}

TEST(Screenshots, HelpViewer)
{
    if (shotFolder().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    QDir().mkpath(shotFolder());
    // The second name of a pair is the file name of the picture. The language is set before the
    // start, and a new rig per pass keeps one language's settings out of the next.
    for (const auto& [language, shot] : {std::pair{"English", "help-viewer"}, std::pair{"German", "help-viewer-german"}}) {
        AppRig rig(false);
        rig.installation.setUserLanguage(QString::fromLatin1(language));
        ASSERT_TRUE(rig.start());
        rig.trigger(IdHelpContents);
        HelpViewer* viewer = rig.frame().helpViewer();
        ASSERT_TRUE(viewer);
        // The viewer can exist before its contents tree is filled; expanding row 1 needs the rows
        // to be there.
        ASSERT_TRUE(AppRig::waitFor([&] { return viewer->contents()->model()->rowCount() > 5; }));
        viewer->contents()->expand(viewer->contents()->model()->index(1, 0));
        viewer->showTopic(rig.frame().helpFile().topicUrl(QStringLiteral("gettingstarted.htm")));
        viewer->move(40, 30);
        QTest::qWait(300);
        // Saves the viewer widget alone, where shoot would take the whole screen with the main
        // window behind it.
        ASSERT_TRUE(viewer->grab().save(QDir(shotFolder()).filePath(QString::fromLatin1(shot) + QStringLiteral(".png"))));
    }
}

// The main window on the channel page in the languages whose texts run longest or need their own
// script, each where its table is installed.
TEST(Screenshots, MainWindowInOtherLanguages)
{
    if (shotFolder().isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    QDir().mkpath(shotFolder());
    // The second string ends the file name: "de" gives main-window-de.png.
    const std::pair<const char*, const char*> languages[] = {
        {"German", "de"}, {"French", "fr"}, {"Polish", "pl"}, {"Russian", "ru"}, {"Chinese", "zh"}};
    for (const auto& [language, suffix] : languages) {
        // A language that is not installed is passed over rather than failed, so the set of
        // pictures depends on the installation.
        if (!installedLanguages().contains(QLatin1String(language)))
            continue;
        AppRig rig(false);
        rig.installation.setUserLanguage(QString::fromLatin1(language));
        app::AppOptions o = rig.options();
        o.files = {rig.templatePath(QStringLiteral("Q5 UHF Display 19 Channels"))};
        ASSERT_TRUE(rig.start(o));
        ASSERT_EQ(rig.frame().childFrames().size(), 1);
        CChildFrame* child = rig.frame().childFrames().first();
        // Keyboard focus needs an active window, and the click on the name field further down
        // relies on focus.
        rig.frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.frame()));
        auto* tree = qobject_cast<CKivoCPSTreeView*>(child->tree());
        ASSERT_TRUE(tree);
        QTreeWidgetItem* item = tree->itemFor(ChannelPage, 0);
        // The click goes to the viewport, because an item view takes its mouse events there and
        // visualItemRect is given in viewport coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        // If the page has no such widget the picture is still taken, just without that topic in
        // the help pane.
        if (QWidget* name = child->currentPage()->findChild<QWidget*>(QStringLiteral("1085")))
            QTest::mouseClick(name, Qt::LeftButton); // the help pane shows the name's topic
        shoot(QStringLiteral("main-window-") + QLatin1String(suffix));
    }
}
