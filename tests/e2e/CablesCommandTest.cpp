// kivocps-cli cables on a system laid out by the test: the list, the choice kept by stable
// identity, and the transfers that the cable's own troubles stop before anything is sent.

#include "CliRunner.h"
#include "FakeSystem.h"

#include <gtest/gtest.h>

namespace kivo::test {
namespace {

// Every run of one test shares install and sys, so a cable chosen by one run is still chosen in
// the next. gtest builds a new fixture for each test, so each starts with nothing chosen and the
// system that SetUp lays out.
class CablesCommandTest : public ::testing::Test {
protected:
    void SetUp() override { twoCablesAndAnAdapter(sys); }
    // KIVOCPS_CABLE is taken out of the environment by default, so a value in the shell that
    // starts the tests cannot reach the program.
    CliRun run(const QStringList& args, const QStringList& unset = {"KIVOCPS_CABLE"}) const
    {
        return runCli(install, args, {.environment = {"KIVOCPS_SYSTEM_ROOT=" + sys.root()}, .unset = unset});
    }

    TestInstallation install;
    FakeSystem sys;
};

} // namespace

TEST_F(CablesCommandTest, ListsEveryCableAndKeepsTheChoiceByItsStableName)
{
    CliRun listed = run({"cables"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("1. USB cable ftdi:AB12CD: \"Harl Series CPS Cable\" (vendor 0403, product 6001, serial "
                                    "AB12CD), device /dev/bus/usb/001/005 — programming cable — in use"))
        << listed.out.toStdString();
    // The line break is part of the expected text: the entry must end there, without the "in use"
    // mark that entry 1 carries.
    EXPECT_TRUE(listed.out.contains("4. Serial port /dev/serial/by-id/usb-1a86_USB_Serial-if00-port0: /dev/ttyUSB1 (USB "
                                    "1a86:7523, \"USB Serial\")\n"))
        << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("Chosen cable: Any programming cable")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("There are 2 USB connections.")) << listed.out.toStdString();

    struct Case {
        QString use;
        int code;
        QString said; // on stdout for a choice, stderr for a refusal
    };
    // The order matters. Each success replaces the choice before it, and the two refusals come
    // last, so the check after the loop must still find ftdi:AB12CD. "2" is the number of an entry
    // in the list and gives ftdi:ZZ99; /dev/ttyUSB0 is kept under its by-id path, because the
    // number of a ttyUSB device can change when cables are plugged in again.
    const Case cases[] = {
        {"2", 0, "From now on the program uses the cable ftdi:ZZ99."},
        {"/dev/ttyUSB0", 0, "cable tty:/dev/serial/by-id/usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0."},
        {"ftdi:AB12CD", 0, "cable ftdi:AB12CD."},
        {"ttyUSB7", 2, "There is no cable \"ttyUSB7\" on this computer. Name one of the list: ftdi:AB12CD, ftdi:ZZ99,"},
        {"9", 2, "There is no cable \"9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use.toStdString());
        const CliRun used = run({"cables", "--use", c.use});
        EXPECT_EQ(used.code, c.code) << used.err.toStdString();
        EXPECT_TRUE((c.code == 0 ? used.out : used.err).contains(c.said)) << used.out.toStdString() << used.err.toStdString();
    }
    // The last good choice stays, is what the list marks, and one cable is no several-cables warning.
    listed = run({"cables"});
    EXPECT_TRUE(listed.out.contains("Chosen cable: ftdi:AB12CD")) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains("USB connections")) << listed.out.toStdString();
    // The whole output is compared here, not a part of it, so trimmed() has to remove the line end
    // first.
    EXPECT_EQ(run({"cables", "--any"}).out.trimmed(), "No cable is chosen: the program uses the programming cable it finds.");
    EXPECT_TRUE(run({"cables"}).out.contains("Chosen cable: Any programming cable"));
}

TEST_F(CablesCommandTest, TwoCablesStopATransferAndNameBoth)
{
    // Nothing is chosen in this new fixture, so both cables are candidates and the read ends with
    // exit 1. Exit 2 is what a wrong cable name gives in the test above.
    const CliRun read = run({"read", "-o", install.file("x.rc9")});
    EXPECT_EQ(read.code, 1);
    EXPECT_TRUE(read.err.contains("There are 2 USB connections. Please remove the unused one and keep one connection only. "
                                  "The connected cables: ftdi:AB12CD (/dev/bus/usb/001/005), ftdi:ZZ99 (/dev/bus/usb/001/007)."))
        << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("More information: the help topic \"Several cables\".")) << read.err.toStdString();
}

TEST_F(CablesCommandTest, NoCableNamesItsHelpTopic)
{
    const FakeSystem empty;
    // run() points the program at sys with its two cables, so this test calls runCli itself with
    // the root of the empty system.
    const CliRun read = runCli(install, {"--cable", "ftdi", "read", "-o", install.file("x.rc9")},
                               {.environment = {"KIVOCPS_SYSTEM_ROOT=" + empty.root()}});
    EXPECT_EQ(read.code, 1);
    EXPECT_TRUE(read.err.contains("No programming cable was found (USB).")) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains("More information: the help topic \"The cable is not found\".")) << read.err.toStdString();
}

TEST_F(CablesCommandTest, TheBrailleDaemonIsWarnedOfBeforeATransfer)
{
    // An empty file at this path is enough for the program to report the daemon as installed.
    sys.tmp.write("usr/bin/brltty", "");
    // The exit code is not checked, so this test says nothing on whether identify itself succeeds.
    const CliRun identify = run({"--cable", "tty:/dev/ttyUSB9", "identify"});
    EXPECT_TRUE(identify.err.contains("warning: The cable /dev/serial/by-id/usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0 "
                                      "has a FTDI chip, and the braille display daemon brltty is installed"))
        << identify.err.toStdString();
    EXPECT_TRUE(run({"cables"}).out.contains("braille display daemon brltty is installed"));
}

} // namespace kivo::test
