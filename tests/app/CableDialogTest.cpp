// Device > Cable... and the cable messages in the window, on a system laid out by the test.

#include "AppRig.h"
#include "FakeSystem.h"

#include "app/CCableDialog.h"
#include "app/CommandIds.h"
#include "app/HelpViewer.h"
#include "platform/MessageNumbers.h"
#include "settings/AppEnvironment.h"
#include "transfer/Prompter.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTest>
#include <QTreeWidget>

using namespace kivo;
using namespace kivo::test;

namespace {

// The system the dialog looks at while the test runs.
struct SystemRootFor {
    // The variable has to be set before the application looks for cables and must not outlast the
    // test. The tests therefore declare this object after the FakeSystem and before the rig:
    // destruction in reverse order ends the rig first, then unsets the variable, then drops the
    // system it points to.
    explicit SystemRootFor(const FakeSystem& sys) { qputenv("KIVOCPS_SYSTEM_ROOT", sys.root().toLocal8Bit()); }
    ~SystemRootFor() { qunsetenv("KIVOCPS_SYSTEM_ROOT"); }
};

// The dialog must own a QLabel with this object name, as the result of the lookup is used
// directly.
QString labelText(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

} // namespace

TEST(CableDialog, ListsTheCablesAndKeepsTheChosenOneByItsSerialNumber)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    const SystemRootFor root(sys);
    AppRig rig;
    QStringList rows;
    QString chosen, state;
    // Queued before the command is triggered, because the dialog is modal and the action runs
    // while it is open. The results go into variables of the test so they can be compared after
    // the dialog has closed.
    rig.modal.then([&](QWidget* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("cableList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
        state = labelText(dialog, "cableState");
        // The second cable, by the keyboard, then Use This Cable.
        list->setFocus();
        // Home makes the first row current whatever the dialog selected on opening, so one Down
        // lands on the second row, ftdi:ZZ99.
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("useThisCable")), Qt::LeftButton);
        chosen = labelText(dialog, "chosenCable");
        dialog->close();
    });
    rig.trigger(app::IdCable);
    ASSERT_TRUE(rig.modal.done());
    // The rows were read before the second cable was chosen, so "in use" still stands at AB12CD.
    // That cable is listed twice, once as a USB device and once as the serial port it provides,
    // with the USB rows ahead of the ports.
    EXPECT_EQ(rows, (QStringList{"ftdi:AB12CD — Harl Series CPS Cable | USB cable (programming cable, in use)",
                                 "ftdi:ZZ99 — VU ZID Ozede | USB cable (programming cable)",
                                 "/dev/serial/by-id/usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0 — Harl Series CPS Cable | "
                                 "Serial port (programming cable)",
                                 "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0 — USB Serial | Serial port"}));
    EXPECT_TRUE(state.contains("ftdi:AB12CD (/dev/bus/usb/001/005), ftdi:ZZ99 (/dev/bus/usb/001/007)")) << state.toStdString();
    EXPECT_EQ(chosen, "Chosen cable: ftdi:ZZ99");
    // The stored choice names the serial number and not /dev/bus/usb/001/007, since a bus address
    // can change when the cable is plugged in again.
    EXPECT_EQ(rig.app().environment().registry().readCableChoice(), "ftdi:ZZ99");
    EXPECT_TRUE(rig.frame().statusBar()->currentMessage().contains("ftdi:ZZ99"));
}

TEST(CableDialog, FindMyCableChoosesTheDeviceThatAppears)
{
    FakeSystem sys;
    // An adapter that is present from the start. The search must pass it over and report the
    // device that is added later.
    sys.usb("2-1", "1a86", "7523", "USB Serial", "", 2, 3);
    sys.tty("2-1", 2, "ttyUSB1", "usb-1a86_USB_Serial-if00-port0");
    const SystemRootFor root(sys);
    AppRig rig;
    QString found, current;
    rig.modal.then([&](QWidget* dialog) {
        // The 20 seconds given to the search outlast the 5000 ms that waitFor allows below, so the
        // test's own wait ends first.
        qobject_cast<app::CCableDialog*>(dialog)->setFindSeconds(20);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("findMyCable")), Qt::LeftButton);
    });
    // The click above opens this prompt on top of the dialog. Once Return closes it, the dialog is
    // the modal window again and gets the third action, so two windows take three actions.
    rig.modal.then([&](QWidget* unplug) {
        EXPECT_EQ(unplug->objectName(), "findUnplug");
        QTest::keyClick(unplug, Qt::Key_Return);
    });
    rig.modal.then([&](QWidget* dialog) {
        // The user plugs the cable in while the dialog waits.
        sys.usb("1-4", "0403", "6001", "Harl Series CPS Cable", "NEW777", 1, 9);
        // The outcome of the wait is not checked here. The label text is kept instead, and the
        // expectation after the dialog prints it if the cable was not found.
        AppRig::waitFor([&] { return labelText(dialog, "cableState").startsWith("The cable was found"); });
        found = labelText(dialog, "cableState");
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("cableList"));
        current = list->currentItem() ? list->currentItem()->text(0) : QString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("useThisCable")), Qt::LeftButton);
        dialog->close();
    });
    rig.trigger(app::IdCable);
    ASSERT_TRUE(rig.modal.done());
    EXPECT_TRUE(found.startsWith("The cable was found: USB cable ftdi:NEW777")) << found.toStdString();
    EXPECT_EQ(current, "ftdi:NEW777 — Harl Series CPS Cable");
    EXPECT_EQ(rig.app().environment().registry().readCableChoice(), "ftdi:NEW777");
}

// A cable message offers its help topic; the button opens the help at that topic.
TEST(CableDialog, ACableMessageOpensItsHelpTopic)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    sys.process(812, "brltty", "/dev/ttyUSB0");
    // This test sets no KIVOCPS_SYSTEM_ROOT, so the inventory is given the root of the fake system
    // directly. The text then describes ttyUSB0 as held by process 812.
    const QString busy = CableInventory(SystemRoot{sys.root()}).busyText("/dev/ttyUSB0");
    AppRig rig;
    rig.modal.click("More Information");
    rig.app().prompter().showMessage(Msg::CableBusyBraille, busy, Prompter::Error);
    ASSERT_TRUE(rig.modal.done());
    ASSERT_TRUE(rig.frame().helpViewer());
    EXPECT_TRUE(AppRig::waitFor([&] { return rig.frame().helpViewer()->isVisible(); }));
    // The part after # is the topic within the help page, so this fails if the button opens
    // cable.htm without going to the Braille section.
    EXPECT_TRUE(rig.frame().helpViewer()->findChild<QTextBrowser*>()->source().toString().endsWith("cable.htm#braille"))
        << rig.frame().helpViewer()->findChild<QTextBrowser*>()->source().toString().toStdString();
}

// Screenshots for the README, taken only under a real display (scripts/screenshots.sh).
TEST(Screenshots, CableDialogAndBusyMessage)
{
    const QString folder = qEnvironmentVariable("KIVOCPS_SCREENSHOTS");
    // Both conditions matter: main() selects the offscreen platform when QT_QPA_PLATFORM is empty,
    // so a plain test run skips here even with a folder set.
    if (folder.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "set KIVOCPS_SCREENSHOTS and run under X";
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    sys.process(812, "brltty", "/dev/ttyUSB0");
    const SystemRootFor root(sys);
    AppRig rig;
    // The 400 ms run the event loop so that the window is painted before the grab, and window 0
    // stands for the whole screen. A failed assertion leaves just this lambda, so the caller still
    // closes its window and the script goes on.
    const auto shoot = [&](const QString& name) {
        QTest::qWait(400);
        ASSERT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png")));
    };
    rig.modal.then([&](QWidget* dialog) {
        shoot("cable-dialog");
        dialog->close();
    });
    rig.trigger(app::IdCable);
    rig.modal.then([&](QWidget* box) {
        shoot("cable-busy");
        box->close();
    });
    rig.app().prompter().showMessage(Msg::CableBusyBraille, CableInventory().busyText("/dev/ttyUSB0"), Prompter::Error);
    EXPECT_TRUE(rig.modal.done());
}
