/*
 * Tests the command line against a simulated radio in two ways. In the first, the simulate command
 * serves a radio file on a pseudo-terminal while the test itself talks to it through TtyTransport
 * and RadioProgrammer. In the second, each command gets the simulator through a sim: cable and is
 * judged by exit code, messages and the files it leaves. Memory is checked by loading radio files
 * and comparing address ranges with the source. Both tests set their own KIVOCPS_IPC_PREFIX before
 * starting a program and put the launcher's back as their last step.
 */
#include "CliRunner.h"

#include "radio/NamedLock.h"
#include "radio/RadioProgrammer.h"
#include "radio/TtyTransport.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// The simulated radio served by the command line on a pseudo-terminal.
struct Served {
    // Returns once the program has printed its first line, which is the path of the terminal. Uses
    // EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    explicit Served(const QString& radioFile, const QStringList& options = {})
    {
        process.start(test::cliProgram(), QStringList{QStringLiteral("simulate"), radioFile} + options);
        EXPECT_TRUE(process.waitForStarted());
        // Data can arrive in pieces, so this waits until a whole line is there. Five seconds
        // without output end the loop, and the caller's check of the path then fails.
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {
        }
        path = QString::fromLocal8Bit(process.readLine().trimmed());
    }
    ~Served() { stop(); }
    // Asks the program to end and gives it five seconds. A second call, as from the destructor,
    // finds it no longer running and just returns the exit code.
    int stop()
    {
        if (process.state() == QProcess::Running) {
            process.terminate();
            process.waitForFinished(5000);
        }
        return process.exitCode();
    }
    QProcess process;
    QString path;
};

RadioFile load(const QString& path)
{
    RadioFile file;
    EXPECT_TRUE(file.load(path));
    return file;
}

} // namespace

TEST(TtyEndToEnd, ReadAndWriteThroughAPseudoTerminal)
{
    // Set before the child starts, because it inherits the environment. The process id keeps test
    // runs going on side by side apart.
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("test-tty-") + QByteArray::number(getpid()) + '-');
    test::TempFolder temp;
    // A copy, since --save writes the radio's memory back to the file being served.
    const QString radioFile = temp.write(QStringLiteral("r.radio"), test::readAll(QStringLiteral(KIVOCPS_TESTS_DIR "/radio/data/write.radio")));
    Served served(radioFile, {QStringLiteral("--save"), QStringLiteral("--bad-checksum"), QStringLiteral("5")});
    ASSERT_TRUE(served.path.startsWith(QLatin1String("/dev/pts/"))) << served.path.toStdString();

    // The terminal is the one cable, and only one program at a time may have it.
    TtyTransport first(served.path), second(served.path);
    // Starts with values that differ from the expected ones, so a call that set nothing would not
    // pass.
    int count = 0, index = -1;
    first.countCables(count, index);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(first.open(0), TransportOk);
    EXPECT_NE(second.open(0), TransportOk);
    // The programmer below opens the same terminal and could not have it while first holds it.
    first.close();

    // Each callback only names the transfer to start; runToEnd drives it and returns the final
    // status, which must be DoneReport despite --bad-checksum.
    RadioProgrammer programmer(QStringLiteral("tty:") + served.path);
    RadioIdentity identity;
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.identify(identity); }).kind, TransferStatus::DoneReport);
    // The file still holds the memory from before the write, because the simulator saves only on
    // exit. Loading it after stop would lose the state to compare with.
    const RadioFile original = load(radioFile);
    const RadioIdentity expected = CodeplugMemory::identify(original);
    EXPECT_EQ(0, std::memcmp(&identity, &expected, sizeof identity));

    VirtualCP image;
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.readRadio(image); }).kind, TransferStatus::DoneReport);
    EXPECT_EQ(image.max_valid_freqs, 5);
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.writeRadio(image); }).kind, TransferStatus::DoneReport);
    // Has to come before the next load: ending the program is what writes the file.
    EXPECT_EQ(served.stop(), 0);

    // What the write left in the radio, saved on exit: the offline write plus the patch step.
    RadioFile after = load(radioFile);
    // Applies the same image to a copy of the old memory without a radio, which gives the settings
    // block the transfer should have produced.
    RadioFile offline = original;
    CodeplugMemory::writeImage(image, offline);
    EXPECT_EQ(after.memory.read(address::SettingsBlock, 386), offline.memory.read(address::SettingsBlock, 386));
    // These two bytes are checked against fixed values and not against the offline copy.
    EXPECT_EQ(after.memory.read(address::CompanderMarker, 1), QByteArray("o"));
    EXPECT_EQ(quint8(after.memory.read(address::PatchArea + 89, 1)[0]), 0x33);
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
}

TEST(CommandLine, DumpIdentifyResetAgainstTheSimulator)
{
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("test-cli-") + QByteArray::number(getpid()) + '-');
    test::TestInstallation install;
    test::TempFolder temp;
    const QString radio = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/uhf19.radio");
    const QString cable = QStringLiteral("sim:") + radio;
    const QString backups = temp.file(QStringLiteral("backups"));
    // The first argument must be the cable, because --cable is put right in front of it. This lets
    // a call add simulator options such as fault-code to the cable text.
    const auto run = [&](const QStringList& args) {
        return test::runCli(install, QStringList{QStringLiteral("--cable")} + args,
                            {.environment = {QStringLiteral("KIVOCPS_BACKUP_DIR=") + backups},
                             .unset = {QStringLiteral("KIVOCPS_PASSWORD")},
                             .timeoutMs = 20000});
    };
    const QStringList password = {QStringLiteral("--password"), QStringLiteral("1234")};
    const QString out = temp.file(QStringLiteral("dump.radio"));
    // The whole memory holds the password: dump asks for it as read does.
    const test::CliRun asked = run({cable, QStringLiteral("dump"), QStringLiteral("-o"), out});
    EXPECT_EQ(asked.code, 2);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("Please enter the password:"))) << asked.err.toStdString();
    // Checked before the next dump, which writes to this same path.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(run(QStringList{cable, QStringLiteral("dump"), QStringLiteral("-o"), out} + password).code, 0);
    const RadioFile source = load(radio);
    const RadioFile dumped = load(out);
    EXPECT_EQ(dumped.firmware, source.firmware);
    // Only these ranges are compared. The 8 bytes at 0x10A80 end at 0x10A87 and the next range
    // starts at 0x10A8C, so the four bytes between them are not checked.
    for (const auto& [address, length] : std::vector<std::pair<quint32, int>>{
             {0x10000, 410}, {0x10800, 6 * 20}, {0x10A80, 8}, {0x10A8C, 20}, {0x10C01, 1}, {0x10D80, 2}, {0x10E18, 32}})
        EXPECT_EQ(dumped.memory.read(address, length), source.memory.read(address, length)) << std::hex << address;

    const test::CliRun identity = run({cable, QStringLiteral("identify")});
    EXPECT_EQ(identity.code, 0);
    EXPECT_TRUE(identity.out.contains(QStringLiteral("model: QUD31906\n"))) << identity.out.toStdString();
    EXPECT_TRUE(identity.out.contains(QStringLiteral("max codes: 219\n")));

    // The window's messages: a memory fault, and a radio that does not answer.
    const test::CliRun fault = run({cable + QStringLiteral(",fault-code=8"), QStringLiteral("identify")});
    EXPECT_EQ(fault.code, 1);
    EXPECT_TRUE(fault.err.contains(QStringLiteral(
        "Warning: Radio's memory is corrupted. Please perform factory reset to correct the error.")))
        << fault.err.toStdString();
    // The password is given, so exit code 1 comes from the memory fault and not from the missing
    // password, which would be 2.
    EXPECT_EQ(run(QStringList{cable + QStringLiteral(",fault-code=8"), QStringLiteral("dump"), QStringLiteral("-o"),
                              temp.file(QStringLiteral("no.radio"))} + password).code, 1);
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("no.radio"))));
    EXPECT_EQ(run({cable, QStringLiteral("reset")}).code, 0);
    // Without --yes a factory reset is refused, while the plain reset above needs no confirmation.
    EXPECT_EQ(run({cable, QStringLiteral("factory-reset")}).code, 2);

    // A factory reset keeps the radio's memory first; without the password it takes no backup
    // and goes on only with --no-backup.
    const test::CliRun noPassword = run({cable, QStringLiteral("factory-reset"), QStringLiteral("--yes")});
    EXPECT_EQ(noPassword.code, 2);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("--no-backup"))) << noPassword.err.toStdString();
    // The folder may be missing or empty; either way no backup was taken.
    EXPECT_FALSE(QDir(backups).exists() && !QDir(backups).isEmpty());
    EXPECT_EQ(run({cable, QStringLiteral("factory-reset"), QStringLiteral("--yes"), QStringLiteral("--no-backup")}).code, 0);
    EXPECT_EQ(run(QStringList{cable, QStringLiteral("factory-reset"), QStringLiteral("--yes")} + password).code, 0);
    const QStringList kept = QDir(backups).entryList({QStringLiteral("*_before-write.radio")});
    // Exactly one file: the run with the password made it, and the one with --no-backup left none.
    ASSERT_EQ(kept.size(), 1);
    // source was loaded before the resets, so this also requires that they left the settings in
    // the shared test file unchanged.
    EXPECT_EQ(load(QDir(backups).filePath(kept.first())).memory.read(0x10000, 410), source.memory.read(0x10000, 410));

    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
}
