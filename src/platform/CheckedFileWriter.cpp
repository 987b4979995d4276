#include "platform/CheckedFileWriter.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

constexpr int MaxLinkDepth = 40;

bool fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

bool failErrno(QString* reason, int error) { return fail(reason, qt_error_string(error)); }

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The file a chain of symbolic links ends at (which may not exist yet).
bool resolveLinks(QByteArray& path, QString* reason)
{
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        QByteArray target(qMax<qint64>(st.st_size, 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return failErrno(reason, errno);
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return failErrno(reason, ELOOP);
}

bool writeAll(int fd, const QByteArray& bytes, QString* reason)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(reason, errno);
        }
        if (n == 0)
            return failErrno(reason, ENOSPC);
        p += n;
        left -= n;
    }
    return true;
}

bool closeChecked(int fd, QString* reason)
{
    // Some file systems (NFS, FUSE) report a failed write only here; the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        return failErrno(reason, errno);
    return true;
}

bool sameContent(const QByteArray& path, const QByteArray& bytes, QString* reason)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failErrno(reason, errno);
    QByteArray back(bytes.size() + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < back.size()) {
        const ssize_t n = ::read(fd, back.data() + got, size_t(back.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failErrno(reason, error);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    back.truncate(got);
    return back == bytes || fail(reason, StringTable::Process().LoadString(Msg::ReadBackDiffers));
}

// Writes into a device or FIFO as it stands: it cannot be replaced, and unlinking it is never ours to do.
bool writeInto(const QByteArray& path, const struct stat& st, const QByteArray& bytes, QString* reason)
{
    // Without a reader a FIFO would block the open for ever.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENXIO && S_ISFIFO(st.st_mode) ? fail(reason, StringTable::Process().LoadString(Msg::FifoWithoutReader))
                                                      : failErrno(reason, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!writeAll(fd, bytes, reason)) {
        ::close(fd);
        return false;
    }
    return closeChecked(fd, reason);
}

int createBeside(const QByteArray& target, QByteArray& temp, mode_t mode)
{
    const QByteArray folder = folderOf(target);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "/." + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".new";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool renameOver(const QByteArray& from, const QByteArray& to, bool noReplace)
{
    if (!noReplace)
        return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name as well.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

bool syncFolder(const QByteArray& path, QString* reason)
{
    const int fd = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) // a folder we may write in but not read cannot be synced; the file itself is
        return errno == EACCES || errno == EPERM || failErrno(reason, errno);
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
    const int error = errno;
    ::close(fd);
    return synced || failErrno(reason, error);
}

} // namespace

bool CheckedFileWriter::write(const QString& path, const QByteArray& bytes, QString* reason)
{
    return write(path, bytes, Options(), reason);
}

bool CheckedFileWriter::write(const QString& path, const QByteArray& bytes, const Options& options, QString* reason)
{
    if (path.isEmpty())
        return failErrno(reason, ENOENT);
    QByteArray target = QFile::encodeName(path);
    if (!resolveLinks(target, reason))
        return false;

    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return failErrno(reason, errno);
    if (exists && options.noReplace)
        return failErrno(reason, EEXIST);
    // A file its owner made read-only is not replaced behind their back.
    if (exists && S_ISREG(st.st_mode) && ::access(target.constData(), W_OK) != 0)
        return failErrno(reason, errno);
    if (exists && !S_ISREG(st.st_mode)) {
        const bool writable = S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
        if (options.special == Special::WriteInto && writable)
            return writeInto(target, st, bytes, reason);
        return fail(reason, StringTable::Process().LoadString(Msg::NotRegularFile));
    }

    QByteArray temp;
    const int fd = createBeside(target, temp, options.privateFile ? 0600 : 0666);
    if (fd < 0)
        return failErrno(reason, errno);
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return error ? failErrno(reason, error) : false;
    };
    // A replaced file keeps its owner and mode; a private one is private even under a default ACL.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Only root can give a file away; anyone else writes a file of their own.
    }
    if (options.privateFile) {
        if (::fchmod(fd, 0600) != 0)
            return abandon(errno);
    } else if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        return abandon(errno);
    }
    if (!writeAll(fd, bytes, reason))
        return abandon(0);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (!closeChecked(fd, reason)) {
        ::unlink(temp.constData());
        return false;
    }
    if (options.readBack && !sameContent(temp, bytes, reason)) {
        ::unlink(temp.constData());
        return false;
    }
    if (!renameOver(temp, target, options.noReplace)) {
        const int error = errno;
        ::unlink(temp.constData());
        return failErrno(reason, error);
    }
    return syncFolder(target, reason);
}

} // namespace kivo
