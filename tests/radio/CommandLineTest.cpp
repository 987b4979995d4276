/*
 * Runs the built command-line program as a child process and checks its exit codes, its output and
 * the files it leaves. One test has that program serve a simulated radio on a pseudo-terminal and
 * drives it with the RadioProgrammer of the test process; the other calls single commands on a
 * cable backed by a radio file. Both set KIVOCPS_IPC_PREFIX before they start a child, because the
 * child inherits the environment as it is at that moment. The tests are compiled only when
 * KIVOCPS_CLI is defined, which also supplies the program's path.
 */
#include "TestSupport.h"

#include "radio/NamedLock.h"
#include "radio/RadioProgrammer.h"
#include "radio/TtyTransport.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#ifdef KIVOCPS_CLI

using namespace kivo;

namespace {

// Both output channels are merged, so a test can look for text in either. A run longer than 20
// seconds fails the expectation but does not end the test.
QByteArray run(const QStringList& args, int* code)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(KIVOCPS_CLI), args);
    EXPECT_TRUE(p.waitForFinished(20000));
    *code = p.exitCode();
    return p.readAll();
}

// The simulated radio served by the command line on a pseudo-terminal.
struct Served {
    explicit Served(const QString& radioFile, const QStringList& options = {})
    {
        process.start(QStringLiteral(KIVOCPS_CLI), QStringList{QStringLiteral("simulate"), radioFile} + options);
        EXPECT_TRUE(process.waitForStarted());
        // The first line printed is the terminal's path. The loop ends once a whole line is there
        // or after five seconds without output; in the second case path may be empty, so the test
        // must check it before use.
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {
        }
        path = QString::fromLocal8Bit(process.readLine().trimmed());
    }
    ~Served() { stop(); }
    // Can be called again after the process has ended and then just returns the exit code, so the
    // destructor may follow an explicit stop.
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
    // The process id keeps the prefix different for test programs running at the same time.
    qputenv("KIVOCPS_IPC_PREFIX", QByteArray("test-tty-") + QByteArray::number(getpid()) + '-');
    test::TempFolder temp;
    const QString radioFile = temp.write(QStringLiteral("r.radio"), test::readAll(QStringLiteral("data/write.radio")));
    Served served(radioFile, {QStringLiteral("--save"), QStringLiteral("--bad-checksum"), QStringLiteral("5")});
    ASSERT_TRUE(served.path.startsWith(QLatin1String("/dev/pts/"))) << served.path.toStdString();

    // The terminal is the one cable, and only one program at a time may have it.
    TtyTransport first(served.path), second(served.path);
    int count = 0, index = -1;
    first.countCables(count, index);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(first.open(0), TransportOk);
    EXPECT_NE(second.open(0), TransportOk);
    // Must come before the programmer starts, since a second open of the terminal fails while the
    // first lasts.
    first.close();

    RadioProgrammer programmer(QStringLiteral("tty:") + served.path);
    RadioIdentity identity;
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.identify(identity); }).kind, TransferStatus::DoneReport);
    // Loaded before the write and before the simulator exits, so it keeps the old memory for the
    // offline comparison.
    const RadioFile original = load(radioFile);
    const RadioIdentity expected = CodeplugMemory::Identify(original);
    EXPECT_EQ(0, std::memcmp(&identity, &expected, sizeof identity));

    VirtualCP image;
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.readRadio(image); }).kind, TransferStatus::DoneReport);
    EXPECT_EQ(image.max_valid_freqs, 5);
    EXPECT_EQ(programmer.runToEnd([&](RadioProgrammer& p) { p.writeRadio(image); }).kind, TransferStatus::DoneReport);
    // The simulator has to end before the file is loaded again, because --save stores the memory
    // at exit.
    EXPECT_EQ(served.stop(), 0);

    // What the write left in the radio, saved on exit: the offline write plus the patch step.
    RadioFile after = load(radioFile);
    RadioFile offline = original;
    CodeplugMemory::WriteImage(image, offline);
    // 386 is the shortest settings length that WriteLengthFollowsMaxCodes expects of a write; the
    // others are 398 and 410.
    EXPECT_EQ(after.memory.read(address::SettingsBlock, 386), offline.memory.read(address::SettingsBlock, 386));
    EXPECT_EQ(after.memory.read(address::CompanderMarker, 1), QByteArray("o"));
    // Byte 89 tells the two patch tables apart: 0x33 here, 0x43 in PatchTableA.
    EXPECT_EQ(quint8(after.memory.read(address::PatchArea + 89, 1)[0]), 0x33);
    qunsetenv("KIVOCPS_IPC_PREFIX");
}

TEST(CommandLine, DumpIdentifyResetAgainstTheSimulator)
{
    qputenv("KIVOCPS_IPC_PREFIX", QByteArray("test-cli-") + QByteArray::number(getpid()) + '-');
    test::TempFolder temp;
    const QString cable = QStringLiteral("sim:") + QStringLiteral("../codeplug/data/uhf19.radio");
    int code = -1;
    const QString out = temp.file(QStringLiteral("dump.radio"));
    run({QStringLiteral("--cable"), cable, QStringLiteral("dump"), QStringLiteral("-o"), out}, &code);
    EXPECT_EQ(code, 0);
    const RadioFile source = load(QStringLiteral("../codeplug/data/uhf19.radio"));
    const RadioFile dumped = load(out);
    EXPECT_EQ(dumped.firmware, source.firmware);
    // Compares chosen blocks rather than the whole memory; a mismatch prints the block's address
    // in hex.
    for (const auto& [address, length] : std::vector<std::pair<quint32, int>>{
             {0x10000, 410}, {0x10800, 6 * 20}, {0x10A80, 8}, {0x10A8C, 20}, {0x10C01, 1}, {0x10D80, 2}, {0x10E18, 32}})
        EXPECT_EQ(dumped.memory.read(address, length), source.memory.read(address, length)) << std::hex << address;

    const QByteArray identity = run({QStringLiteral("--cable"), cable, QStringLiteral("identify")}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(identity.contains("model: QUD31906\n")) << identity.constData();
    EXPECT_TRUE(identity.contains("max codes: 219\n"));

    // Simulator options follow the file name after a comma. A dump that fails must exit with 1 and
    // leave no output file behind.
    run({QStringLiteral("--cable"), cable + QStringLiteral(",fault-code=8"), QStringLiteral("dump"), QStringLiteral("-o"),
         temp.file(QStringLiteral("no.radio"))},
        &code);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("no.radio"))));
    run({QStringLiteral("--cable"), cable, QStringLiteral("reset")}, &code);
    EXPECT_EQ(code, 0);
    // Without --yes the command is turned down with exit code 2, distinct from the 1 of a failed
    // transfer.
    run({QStringLiteral("--cable"), cable, QStringLiteral("factory-reset")}, &code);
    EXPECT_EQ(code, 2);
    run({QStringLiteral("--cable"), cable, QStringLiteral("factory-reset"), QStringLiteral("--yes")}, &code);
    EXPECT_EQ(code, 0);
    run({QStringLiteral("--cable"), QStringLiteral("tty:/nonexistent/cable"), QStringLiteral("identify")}, &code);
    EXPECT_EQ(code, 1);
    qunsetenv("KIVOCPS_IPC_PREFIX");
}

#endif
