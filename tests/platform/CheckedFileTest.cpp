/*
 * Runs the checked writer and reader on real files, links, FIFOs, a socket and devices, and
 * compares the outcome with what the system reports. The helpers create the special files and look
 * at paths without following links, so a test can tell whether an entry was written into or
 * replaced. A refused call is judged by its return value or status, by its reason text and, for
 * the writer, by what is left on disk.
 */
#include "platform/CheckedFileReader.h"
#include "platform/CheckedFileWriter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace kivo;

namespace {

QStringList entries(const QString& folder)
{
    // Hidden and System are needed to see leftovers: without them entryList skips dot files,
    // FIFOs, sockets and dangling links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString& path)
{
    // Zeroed so that a failed lstat gives mode 0, which passes none of the S_IS checks. lstat
    // describes a link itself, not its target.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

QString makeFifo(const test::TempFolder& tmp)
{
    const QString path = tmp.file(QStringLiteral("fifo"));
    // EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

QString makeSocket(const test::TempFolder& tmp)
{
    const QString path = tmp.file(QStringLiteral("sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array; qstrncpy stays within it and ends it with a zero byte.
    qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd); // the socket file stays
    return path;
}

} // namespace

// A disk that fills up at any point of the write: the old file stays whole, nothing is left
// beside it, and the reason is the system's.
TEST(CheckedFileWriter, AFullDiskLeavesTheOldFileAsItWas)
{
    test::TempFolder tmp;
    const QString path = tmp.write(QStringLiteral("out.xml"), "the old content");
    const QByteArray bytes(20000, 'x');
    // The write stops at the first byte, after one byte, part of the way through, and one byte
    // short of the 20000.
    for (qint64 room : {0, 1, 4096, 19999}) {
        QString reason;
        {
            test::FileSizeLimit full(room);
            EXPECT_FALSE(CheckedFileWriter::write(path, bytes, &reason)) << room;
        }
        // The full disk is imitated by a file size limit, so the system's error is EFBIG and not
        // ENOSPC.
        EXPECT_EQ(reason, qt_error_string(EFBIG)) << room;
        EXPECT_EQ(test::readAll(path), "the old content") << room;
        EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral("out.xml")}) << room;
    }
    QString reason;
    // The same write succeeds once the limit's block has ended, so the failures above came from
    // the limit alone.
    EXPECT_TRUE(CheckedFileWriter::write(path, bytes, &reason)) << reason.toStdString();
    EXPECT_EQ(test::readAll(path), bytes);
}

TEST(CheckedFileWriter, ReplacesAFileKeepingItsModeAndMakesPrivateOnesPrivate)
{
    test::TempFolder tmp;
    const QString kept = tmp.write(QStringLiteral("kept"), "old");
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    ASSERT_TRUE(CheckedFileWriter::write(kept, "new"));
    // The mask drops the file type bits from st_mode and leaves the permission bits with setuid,
    // setgid and sticky.
    EXPECT_EQ(modeOf(kept) & 07777, 0640u);
    EXPECT_EQ(test::readAll(kept), "new");
    if (::geteuid() != 0) { // root may write anything
        ::chmod(QFile::encodeName(kept).constData(), 0440);
        QString reason;
        // The folder is still writable, and a rename over the file would need no more than that.
        // The refusal therefore shows that the file's own mode counts.
        EXPECT_FALSE(CheckedFileWriter::write(kept, "newer", &reason));
        EXPECT_EQ(reason, qt_error_string(EACCES));
        EXPECT_EQ(test::readAll(kept), "new");
    }

    // Not even an open umask or an existing file readable by all makes a private file readable.
    const mode_t umaskBefore = ::umask(0);
    const QString fresh = tmp.file(QStringLiteral("fresh"));
    const QString open = tmp.write(QStringLiteral("open"), "old");
    ::chmod(QFile::encodeName(open).constData(), 0666);
    CheckedFileWriter::Options priv;
    priv.privateFile = true;
    // EXPECT and not ASSERT: a failing ASSERT would leave the test here, with the umask of the
    // whole process still 0.
    EXPECT_TRUE(CheckedFileWriter::write(fresh, "secret", priv));
    EXPECT_TRUE(CheckedFileWriter::write(open, "secret", priv));
    ::umask(umaskBefore);
    EXPECT_EQ(modeOf(fresh) & 07777, 0600u);
    // The private option wins over keeping the old mode: 0666 becomes 0600, while the file without
    // the option kept its 0640 above.
    EXPECT_EQ(modeOf(open) & 07777, 0600u);
}

TEST(CheckedFileWriter, NoReplaceAndReadBack)
{
    test::TempFolder tmp;
    const QString taken = tmp.write(QStringLiteral("taken"), "first");
    CheckedFileWriter::Options options;
    options.noReplace = true;
    options.readBack = true;
    QString reason;
    EXPECT_FALSE(CheckedFileWriter::write(taken, "second", options, &reason));
    EXPECT_EQ(reason, qt_error_string(EEXIST));
    EXPECT_EQ(test::readAll(taken), "first");
    // The same options allow a name that is still free; noReplace stops only the write to an
    // existing file.
    EXPECT_TRUE(CheckedFileWriter::write(tmp.file(QStringLiteral("new")), "second", options, &reason));
    EXPECT_EQ(test::readAll(tmp.file(QStringLiteral("new"))), "second");
}

// A link is written through: the file it points at gets the bytes and the link stays a link.
TEST(CheckedFileWriter, WritesThroughSymbolicLinks)
{
    test::TempFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("real")));
    const QString target = tmp.write(QStringLiteral("real/user.ini"), "old");
    const QString link = tmp.file(QStringLiteral("user.ini"));
    const QString chained = tmp.file(QStringLiteral("chained.ini"));
    // A relative target counts from the folder of the link, not from the working directory. The
    // second link holds an absolute path, so the chain covers both kinds.
    ASSERT_EQ(::symlink("real/user.ini", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(chained).constData()), 0);
    ASSERT_TRUE(CheckedFileWriter::write(chained, "new"));
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_TRUE(S_ISLNK(modeOf(chained)));
    EXPECT_EQ(test::readAll(target), "new");

    // A dangling link makes the file it names.
    const QString dangling = tmp.file(QStringLiteral("dangling"));
    ASSERT_EQ(::symlink("real/made", QFile::encodeName(dangling).constData()), 0);
    ASSERT_TRUE(CheckedFileWriter::write(dangling, "made"));
    EXPECT_EQ(test::readAll(tmp.file(QStringLiteral("real/made"))), "made");
    EXPECT_TRUE(S_ISLNK(modeOf(dangling)));
}

// Devices and FIFOs are written into or refused, never replaced; anything else is refused.
TEST(CheckedFileWriter, NeverReplacesWhatIsNoRegularFile)
{
    test::TempFolder tmp;
    const QString fifo = makeFifo(tmp);
    const QString socket = makeSocket(tmp);
    const QString folder = tmp.file(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString linkToFifo = tmp.file(QStringLiteral("hive.ini"));
    ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(linkToFifo).constData()), 0);

    QString reason;
    EXPECT_TRUE(CheckedFileWriter::write(QStringLiteral("/dev/null"), "bytes", &reason)) << reason.toStdString();
    EXPECT_TRUE(S_ISCHR(modeOf(QStringLiteral("/dev/null"))));
    // /dev/full can be opened but fails writes with ENOSPC, so the error has to be carried back
    // from the write and not from the open.
    EXPECT_FALSE(CheckedFileWriter::write(QStringLiteral("/dev/full"), "bytes", &reason));
    EXPECT_EQ(reason, qt_error_string(ENOSPC));

    // Nobody reads the FIFO: refused at once instead of waiting for a reader.
    EXPECT_FALSE(CheckedFileWriter::write(fifo, "bytes", &reason));
    EXPECT_FALSE(reason.isEmpty());

    QByteArray received;
    // The thread fills received and the test reads it only after join, so no lock is needed.
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly))
            received = f.readAll();
    });
    bool written = false;
    // Opening the FIFO for reading blocks until a writer comes, while the writer fails as long as
    // no reader is there. 500 tries with 2 ms between them allow about a second for the two to
    // meet.
    for (int i = 0; i < 500 && !written; ++i) { // until the reader has opened its end
        written = CheckedFileWriter::write(fifo, "through the fifo", &reason);
        if (!written)
            ::usleep(2000);
    }
    reader.join();
    EXPECT_TRUE(written) << reason.toStdString();
    EXPECT_EQ(received, "through the fifo");

    CheckedFileWriter::Options refuse;
    refuse.special = CheckedFileWriter::Special::Refuse;
    for (const QString& path : {socket, folder, fifo, linkToFifo, QStringLiteral("/dev/null")}) {
        const mode_t before = modeOf(path);
        // A socket and a folder are refused even with the default options. The FIFO, the link to
        // it and /dev/null need Refuse, since the default would write into a device. The reference
        // keeps the chosen temporary alive to the end of the loop body.
        const auto& options = (path == socket || path == folder) ? CheckedFileWriter::Options() : refuse;
        EXPECT_FALSE(CheckedFileWriter::write(path, "bytes", options, &reason)) << path.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << path.toStdString();
        // For linkToFifo this compares the link's own mode, so a link replaced by a file would
        // show.
        EXPECT_EQ(modeOf(path), before) << path.toStdString();
    }
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
}

TEST(CheckedFileReader, ReadsRegularFilesOnlyAndNeverPastTheLimit)
{
    test::TempFolder tmp;
    const QString file = tmp.write(QStringLiteral("profile.rc9"), QByteArray(100, 'p'));
    const QString fifo = makeFifo(tmp); // no writer: opening it would wait for ever
    const QString big = tmp.file(QStringLiteral("big"));
    QFile sparse(big);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // One byte over the limit of 100 used below; resize sets the length without writing any data.
    ASSERT_TRUE(sparse.resize(101));
    sparse.close();

    QByteArray bytes;
    // The limit is inclusive: 100 bytes pass with a limit of 100.
    EXPECT_TRUE(CheckedFileReader::read(file, 100, bytes).ok());
    EXPECT_EQ(bytes, QByteArray(100, 'p'));

    const QList<QPair<QString, CheckedFileReader::Status>> refused = {
        {fifo, CheckedFileReader::Status::NotRegular},
        {QStringLiteral("/dev/zero"), CheckedFileReader::Status::NotRegular},
        {tmp.path(), CheckedFileReader::Status::NotRegular},
        {big, CheckedFileReader::Status::TooLarge},
        {tmp.file(QStringLiteral("missing")), CheckedFileReader::Status::CannotOpen},
    };
    for (const auto& [path, status] : refused) {
        // On the first round bytes still holds the 100 characters read above, so finding it empty
        // proves that a refused read clears the caller's buffer.
        const CheckedFileReader::Result r = CheckedFileReader::read(path, 100, bytes);
        EXPECT_EQ(r.status, status) << path.toStdString();
        EXPECT_FALSE(r.reason.isEmpty()) << path.toStdString();
        EXPECT_TRUE(bytes.isEmpty()) << path.toStdString();
    }
}
