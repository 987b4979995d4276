#include "CliRunner.h"

#include "radio/NamedLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kivo::test {
namespace {

const QString kRadios = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/");
const QString kProfile = QStringLiteral(KIVOCPS_TESTS_DIR "/reports/fixtures/display4.xml");
const QString kTemplate = QStringLiteral("Q5 Lite UHF 8 Channels");
const QString kSim = QStringLiteral("sim:") + kRadios + QStringLiteral("vhf3.radio"); // a radio without a password

mode_t typeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QString makeFifo(const QString& path)
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

QString makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    return path;
}

QString sparseFile(const QString& path, qint64 size)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
    return path;
}

std::string join(const QStringList& args) { return args.join(QLatin1Char(' ')).toStdString(); }

// The commands that write OUT, as a user gives them; each needs only what the test folder holds.
QList<QStringList> writers(const QString& out, const QString& profile)
{
    return {
        {"image2xml", kRadios + "uhf19.radio", "-o", out, "--force"},
        {"xml2image", profile, "--radio", kRadios + "uhf122.radio", "-o", out, "--force"},
        {"report", kProfile, "--kind", "detailed", "-o", out, "--force"},
        {"scramble", kProfile, out},
        {"new", kTemplate, "-o", out, "--force"},
        {"edit", profile, "-o", out, "--force", "--set", "channel[1]@name=SAFE"},
        {"--cable", kSim, "dump", "-o", out, "--force"},
        {"--cable", QStringLiteral("sim:") + kRadios + "uhf122.radio", "read", "-o", out, "--password", "99", "--force"},
    };
}

} // namespace

// A FIFO would block the command for ever and a device never ends: every command that reads a
// file refuses both at once, naming the file.
TEST(CliFileSafety, InputsThatAreNoFilesAreRefusedAtOnce)
{
    TestInstallation install;
    TempFolder tmp;
    const QString fifo = makeFifo(tmp.file("input"));
    const QString out = tmp.file("out");
    for (const QString& input : {fifo, QStringLiteral("/dev/zero")}) {
        const QList<QStringList> commands = {
            {"text", input},
            {"diff", input, kProfile},
            {"diff", kProfile, input},
            {"report", input, "--kind", "detailed", "-o", out},
            {"script", input},
            {"image2xml", input},
            {"xml2image", input, "--radio", kRadios + "uhf19.radio", "-o", out},
            {"xml2image", kRadios + "uhf19.xml", "--radio", input, "-o", out},
            {"check", input},
            {"show", input},
            {"edit", input, "-o", out, "--add-channel"},
            {"scramble", input, out},
            {"new", input, "-o", out},
            {"message", "--strings", input, "5"},
            {"--cable", kSim, "write", input},
            {"--cable", kSim, "restore", input},
            {"--cable", kSim, "read", "-o", out, "--password-file", input},
            {"simulate", input},
        };
        for (const QStringList& args : commands) {
            const CliRun r = runCli(install, args, {.timeoutMs = 20000});
            EXPECT_TRUE(r.code == 1 || r.code == 2) << join(args) << " gave " << r.code;
            EXPECT_TRUE(r.err.contains(input)) << join(args) << ": " << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

// No input is read past what a profile or a radio file can hold.
TEST(CliFileSafety, InputsLargerThanAnySuchFileAreRefused)
{
    TestInstallation install;
    TempFolder tmp;
    const QString profile = sparseFile(tmp.file("huge.rc9"), 17 * 1024 * 1024);
    const QString radio = sparseFile(tmp.file("huge.radio"), 65 * 1024 * 1024);
    for (const QStringList& args : QList<QStringList>{{"text", profile}, {"check", profile}, {"image2xml", radio}}) {
        const CliRun r = runCli(install, args);
        EXPECT_EQ(r.code, 1) << join(args);
        EXPECT_TRUE(r.err.contains("larger than")) << join(args) << ": " << r.err.toStdString();
    }
}

// An output that is a FIFO, a socket or a device is written into or refused, and stays what it was.
TEST(CliFileSafety, OutputsThatAreNoRegularFilesAreNeverReplaced)
{
    TestInstallation install;
    TempFolder tmp;
    const QString profile = tmp.file("profile.rc9");
    ASSERT_EQ(runCli(install, {"new", kTemplate, "-o", profile}).code, 0);
    const QString fifo = makeFifo(tmp.file("fifo"));
    const QString socket = makeSocket(tmp.file("socket"));
    const QString link = tmp.file("link");
    ASSERT_EQ(::symlink("fifo", QFile::encodeName(link).constData()), 0);
    for (const QString& target : {fifo, socket, link}) {
        for (const QStringList& args : writers(target, profile)) {
            const mode_t before = typeOf(target);
            const CliRun r = runCli(install, args, {.timeoutMs = 20000});
            EXPECT_EQ(r.code, 1) << join(args); // nobody reads the FIFO
            EXPECT_TRUE(r.err.contains(target)) << join(args) << ": " << r.err.toStdString();
            EXPECT_EQ(typeOf(target), before) << join(args);
        }
    }
    EXPECT_EQ(typeOf(fifo), mode_t(S_IFIFO));

    // With a reader the FIFO gets the output.
    QByteArray received;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    CliRun r;
    for (int i = 0; i < 100; ++i) { // until the reader has opened its end
        r = runCli(install, {"image2xml", kRadios + "uhf19.radio", "-o", fifo});
        if (r.code == 0)
            break;
        ::usleep(20000);
    }
    reader.join();
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(received, readAll(kRadios + "uhf19.xml"));
    EXPECT_EQ(typeOf(fifo), mode_t(S_IFIFO));

    // A device node of our own (only root may make one): written into, not replaced.
    const QString device = tmp.file("null");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        for (const QStringList& args : writers(device, profile)) {
            const CliRun w = runCli(install, args);
            EXPECT_EQ(w.code, 0) << join(args) << ": " << w.err.toStdString();
            EXPECT_EQ(typeOf(device), mode_t(S_IFCHR)) << join(args);
        }
    }
}

// A disk that is full: every command that writes a file fails with the system's reason and the
// file it would have replaced stays as it was.
TEST(CliFileSafety, AFullDiskLeavesEveryOutputAsItWasAndSaysWhy)
{
    TestInstallation install;
    TempFolder tmp;
    const QString profile = tmp.file("profile.rc9");
    ASSERT_EQ(runCli(install, {"new", kTemplate, "-o", profile}).code, 0);
    const QString disk = tmp.file("disk");
    const QString reason = qt_error_string(fullDiskIsTmpfs() ? ENOSPC : EFBIG);
    for (const QStringList& args : writers(disk + "/out", profile)) {
        QDir(disk).removeRecursively();
        tmp.write("disk/out", "what was there before");
        const CliRun r = runCli(install, args, {.fullDisk = disk});
        EXPECT_EQ(r.code, 1) << join(args);
        EXPECT_TRUE(r.err.contains(reason)) << join(args) << ": " << r.err.toStdString();
        EXPECT_EQ(readAll(disk + "/out"), "what was there before") << join(args);
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"out"}) << join(args);
    }
}

// A profile save that is refused says why: the save message, then the file and the system's reason.
TEST(CliFileSafety, ARefusedSaveNamesTheCause)
{
    TestInstallation install;
    const CliRun r = runCli(install, {"new", kTemplate, "-o", "/sys/profile.rc9"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("File format error. Failed to save.\nCannot write \"/sys/profile.rc9\": ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(qt_error_string(EACCES))) << r.err.toStdString();

    TempFolder tmp;
    const CliRun full = runCli(install, {"new", kTemplate, "-o", tmp.file("disk/profile.rc9")}, {.fullDisk = tmp.file("disk")});
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.contains("File format error. Failed to save.\nCannot write \"" + tmp.file("disk/profile.rc9") + "\": " +
                                  qt_error_string(fullDiskIsTmpfs() ? ENOSPC : EFBIG)))
        << full.err.toStdString();
}

// When the cable lock cannot be taken the cable cannot be kept from other instances: no transfer starts.
TEST(CliFileSafety, AnUnusableLockFolderStopsATransfer)
{
    TestInstallation install;
    TempFolder tmp;
    const QString folder = tmp.file("run");
    QDir().mkpath(folder);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    QDir().mkpath(NamedLock::pathFor(QString::fromLatin1(NamedLock::CableLock))); // no one can open a folder as a lock file
    const CliRun r = runCli(install, {"--cable", kSim, "reset"});
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(folder)) << r.err.toStdString();
}

} // namespace kivo::test
