#include "radio/NamedLock.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

const char* const NamedLock::MonitorLock = "BA08E0C2-ACCF-49b5-AED7-FA64B8BE69A8";
const char* const NamedLock::CableLock = "6E79D9DD-1F26-44a5-B5D6-4A2BD1DDC5B5";
const char* const NamedLock::PollerLock = "KivoCPSCablePoller";
const char* const NamedLock::TransferLock = "KivoCPSTransfer";

QString NamedLock::ipcPrefix() { return qEnvironmentVariable("KIVOCPS_IPC_PREFIX"); }

namespace {

QString fallbackFolder() { return QStringLiteral("/tmp/kivocps-%1").arg(getuid()); }

} // namespace

QString NamedLock::unusableFolderText()
{
    const QString folder = lockFolder();
    return StringTable::Process().Format(Msg::LockFolderUnusable, {folder.isEmpty() ? fallbackFolder() : folder});
}

QString NamedLock::lockFolder()
{
    // A runtime folder kept from another account (sudo -E) would leave it lock files this user can
    // never open again.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == getuid())
        return runtime;
    const QString folder = fallbackFolder();
    const QByteArray path = QFile::encodeName(folder);
    // The result is ignored because the folder usually exists already; the check below decides. It
    // uses lstat, so a symbolic link in place of the folder is rejected, not followed.
    mkdir(path.constData(), 0700);
    // A folder of someone else's in the shared /tmp is not ours to lock in.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        return QString();
    return folder;
}

QString NamedLock::pathFor(const QString& name)
{
    const QString folder = lockFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/kivocps-") + ipcPrefix() + name + QStringLiteral(".lock");
}

NamedLock::NamedLock(const QString& name) : m_path(pathFor(name)) {}

NamedLock::~NamedLock() { unlock(); }

int NamedLock::openFile(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

namespace {

int flockRetry(int fd, int operation)
{
    int r;
    do
        r = flock(fd, operation);
    while (r != 0 && errno == EINTR);
    return r;
}

// Whether fd is still the file path names: its last holder removes it, and a process that opened it
// before that has locked a file nobody else will find.
bool stillNamed(int fd, const QString& path)
{
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && lstat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

bool NamedLock::lockFile(int& fd, const QString& path, int operation)
{
    for (;;) {
        if (flockRetry(fd, operation) != 0)
            return false;
        if (stillNamed(fd, path))
            return true;
        ::close(fd);
        fd = openFile(path);
        if (fd < 0)
            return false;
    }
}

void NamedLock::releaseFile(int fd, const QString& path, const std::function<void()>& whenLast)
{
    // Only the last holder gets it exclusively; it takes the file with it.
    if (flockRetry(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path)) {
        if (whenLast)
            whenLast();
        ::unlink(QFile::encodeName(path).constData());
    }
    ::close(fd); // closing the last descriptor releases the lock
}

bool NamedLock::acquire(bool wait, bool shared)
{
    if (m_fd >= 0)
        return true;
    if (m_path.isEmpty())
        return false;
    int fd = openFile(m_path);
    if (fd < 0)
        return false;
    if (!lockFile(fd, m_path, (shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB))) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool NamedLock::lock() { return acquire(true); }

bool NamedLock::tryLock() { return acquire(false); }
bool NamedLock::lockShared() { return acquire(true, true); }

void NamedLock::unlock()
{
    if (m_fd < 0)
        return;
    releaseFile(m_fd, m_path);
    m_fd = -1;
}

} // namespace kivo
