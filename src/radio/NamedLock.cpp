/*
 * Implements a lock between processes as flock on a file whose path is built from a folder, a
 * prefix and the lock's name. The path is settled when the object is made and stays empty if no
 * folder is usable, in which case acquiring fails. The open descriptor is the lock itself, held
 * until unlock or destruction.
 */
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

bool NamedLock::acquire(bool wait, bool shared)
{
    // A lock already held is kept as it is, so asking for the other kind, shared or exclusive,
    // changes nothing.
    if (m_fd >= 0)
        return true;
    if (m_path.isEmpty())
        return false;
    // Without O_CLOEXEC a program started by this process would inherit the descriptor and keep
    // the lock after unlock.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // A signal can interrupt the wait; that is no refusal, so the call is repeated.
    int r;
    do
        r = flock(fd, (shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    if (r != 0) {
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
    ::close(m_fd); // closing the last descriptor releases the lock
    m_fd = -1;
}

} // namespace kivo
