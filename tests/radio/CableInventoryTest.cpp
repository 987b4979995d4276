/*
 * Checks how cables and serial ports are listed and what the user is told when one is busy,
 * ambiguous, not permitted or silent. The inventory reads a made-up system tree, filled with two
 * cables and an adapter, in place of the machine's own folders. One test goes further and has a
 * child process lock a real pseudo-terminal, so that the text of a failed open can be compared
 * with the true holder. Several texts are also passed to helpPageIn, which ties a message to its
 * help page.
 */
#include "FakeSystem.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "radio/CableInventory.h"
#include "radio/TtyTransport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// Makes a new inventory for each call, so a file or process added to the fake system in between is
// seen by the next one.
CableInventory inventoryOf(const FakeSystem& sys) { return CableInventory(SystemRoot{sys.root()}); }

} // namespace

TEST(CableInventory, ListsCablesAndPortsByTheirStableNames)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    const QList<CableEntry> list = inventoryOf(sys).list();
    struct Row {
        QString identity, device, chip;
        bool cable;
    };
    // The order counts: USB devices come first, then serial ports. The cable AB12CD stands in both
    // groups, once as a USB device and once as the port ttyUSB0 that belongs to it.
    const std::vector<Row> expected = {
        {"ftdi:AB12CD", "/dev/bus/usb/001/005", "FTDI", true},
        {"ftdi:ZZ99", "/dev/bus/usb/001/007", "FTDI", true},
        {"tty:/dev/serial/by-id/usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0", "/dev/ttyUSB0", "FTDI", true},
        {"tty:/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0", "/dev/ttyUSB1", "CH340", false},
    };
    ASSERT_EQ(list.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].identity, expected[i].identity);
        EXPECT_EQ(list[i].device, expected[i].device);
        EXPECT_EQ(list[i].chip, expected[i].chip);
        EXPECT_EQ(list[i].looksLikeCable(), expected[i].cable);
    }
    // A stored choice finds its cable by identity; a port also by its kernel name.
    EXPECT_EQ(inventoryOf(sys).find("ftdi:ZZ99")->device, "/dev/bus/usb/001/007");
    EXPECT_EQ(inventoryOf(sys).find("tty:/dev/ttyUSB1")->chip, "CH340");
    EXPECT_FALSE(inventoryOf(sys).find("ftdi:GONE"));
    EXPECT_EQ(inventoryOf(sys).serialDevicesOf(1, 5), QStringList{"/dev/ttyUSB0"});
}

TEST(CableInventory, SeveralCablesAreNamedForAChoiceOfAnyCable)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    // Three of the four entries look like cables, yet the count is 2: for this choice the USB
    // devices count, and the serial port of AB12CD is not a further connection.
    const QString text = inventoryOf(sys).severalCablesFor("ftdi");
    EXPECT_TRUE(text.startsWith("There are 2 USB connections.")) << text.toStdString();
    EXPECT_TRUE(text.contains("ftdi:AB12CD (/dev/bus/usb/001/005), ftdi:ZZ99 (/dev/bus/usb/001/007)")) << text.toStdString();
    EXPECT_TRUE(text.contains("help topic \"Several cables\"")) << text.toStdString();
    // A cable chosen by its serial number is one cable, whatever else is attached.
    EXPECT_TRUE(inventoryOf(sys).severalCablesFor("ftdi:AB12CD").isEmpty());
    EXPECT_TRUE(inventoryOf(sys).severalCablesFor("tty").isEmpty());
}

TEST(CableInventory, TheHolderOfABusyCableIsNamedWithItsFix)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    struct Case {
        QByteArray holder;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"brltty", "held by the braille display daemon brltty (process 812)"},
        {"ModemManager", "held by ModemManager (process 812)"},
        {"minicom", "in use by the program minicom (process 812)"},
    };
    for (const Case& c : cases) {
        // A system of its own for each holder, so that process 812 is the one under test. Process
        // 813 holds the other port and must not be taken for the holder of ttyUSB0.
        FakeSystem one;
        twoCablesAndAnAdapter(one);
        one.process(812, c.holder, "/dev/ttyUSB0");
        one.process(813, "bash", "/dev/ttyUSB1");
        const QString text = inventoryOf(one).busyText("/dev/ttyUSB0");
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
        EXPECT_FALSE(CableInventory::helpPageIn(text).isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(inventoryOf(sys).busyText("/dev/ttyUSB0").isEmpty()); // nobody holds it
}

TEST(CableInventory, TheRuleAndTheBrailleDaemonAreFoundWhereTheyAreInstalled)
{
    FakeSystem sys;
    twoCablesAndAnAdapter(sys);
    EXPECT_FALSE(inventoryOf(sys).udevRuleInstalled());
    EXPECT_TRUE(inventoryOf(sys).permissionHint().contains("70-kivocps-cable.rules"));
    // An attached port with a chip the daemon claims is not enough for a warning; the daemon has
    // to be installed too.
    EXPECT_TRUE(inventoryOf(sys).brailleWarning().isEmpty());

    sys.tmp.write("usr/lib/udev/rules.d/70-kivocps-cable.rules", "# rule\n");
    // An empty file will do, as its presence is what counts. The rule file written above it
    // silences the permission hint in the same way.
    sys.tmp.write("usr/bin/brltty", "");
    EXPECT_TRUE(inventoryOf(sys).permissionHint().isEmpty());
    const QString warning = inventoryOf(sys).brailleWarning();
    EXPECT_TRUE(warning.contains("/dev/serial/by-id/usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0 has a FTDI chip"))
        << warning.toStdString();
    EXPECT_EQ(CableInventory::helpPageIn(warning), "cable.htm#braille");
}

TEST(CableInventory, ChipsTheBrailleDaemonClaims)
{
    // The ids match in either letter case, and both have to fit: 1a86 with product 7523 is a known
    // chip, 1a86 with 0001 is none.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"0403", "6001", "FTDI"}, {"1A86", "7523", "CH340"}, {"10c4", "ea60", "CP210x"},
        {"067b", "2303", "PL2303"}, {"1a86", "0001", ""}, {"8087", "0024", ""},
    };
    for (const auto& [vendor, product, chip] : cases)
        EXPECT_EQ(CableInventory::chipOf(vendor, product), chip) << vendor.toStdString() << ':' << product.toStdString();
}

// A real terminal held by another process: the failed open names that process, not "busy".
TEST(CableInventory, ABusyTerminalNamesTheProcessThatHoldsIt)
{
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The other
    // end can be opened after grantpt and unlockpt, and its name is fetched before the fork so
    // that both processes have it.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    // The child writes to this pipe once it has the lock, and the parent's read blocks until then.
    // Without it the parent could open the terminal first and find it free.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Sets the name the system shows for the child, which the message is expected to give. The
        // kernel keeps 15 characters of it, so a longer name would be cut and not match.
        prctl(PR_SET_NAME, "cable-holder");
        const int fd = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
        // A terminal that is open can be opened again by another process; the exclusive lock is
        // what marks it as taken. It lasts while the child keeps the descriptor, hence the pause()
        // that follows.
        flock(fd, LOCK_EX);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    TtyTransport tty(slave);
    EXPECT_NE(tty.open(0), TransportOk);
    // Fetched while the child is still alive, since its name and number can be looked up just that
    // long. The child is then killed and reaped before the checks.
    const QString why = tty.openFailure();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ::close(master);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(why.contains(QStringLiteral("in use by the program cable-holder (process %1)").arg(child))) << why.toStdString();
    EXPECT_EQ(CableInventory::helpPageIn(why), "cable.htm#busy");
}

TEST(CableInventory, ARadioThatDoesNotAnswerGetsTheChecksAndTheTrace)
{
    const QString text = CableInventory::noAnswerText("/tmp/t.trace");
    EXPECT_TRUE(text.contains("radio is switched on")) << text.toStdString();
    EXPECT_TRUE(text.contains("the trace /tmp/t.trace")) << text.toStdString();
    EXPECT_EQ(CableInventory::helpPageIn(text), "cable.htm#noanswer");
    // With no trace path the advice leaves the trace out altogether, so the user is not sent to a
    // file without a name.
    EXPECT_FALSE(CableInventory::noAnswerText({}).contains("trace"));
}
