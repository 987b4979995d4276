#pragma once

#include <QString>

#include <functional>

namespace kivo {

// A lock shared by every process of the user, by name: an advisory lock on a file in the user's
// runtime folder. The system releases it when its holder dies, however it dies.
// One object is one holder; threads that contend each use their own object. The last holder to let go
// removes the file, so the folder keeps no files of instances that have ended.
class NamedLock {
public:
    // The lock names of the cable sharing.
    static const char* const MonitorLock;
    static const char* const CableLock;
    static const char* const PollerLock; // held by the live cable poller for as long as it runs
    static const char* const TransferLock; // held (shared) by every instance while it runs a transfer

    // name gets the prefix of KIVOCPS_IPC_PREFIX (empty by default), which keeps test runs apart.
    explicit NamedLock(const QString& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool lock();    // waits; false only when the lock file cannot be opened
    bool tryLock(); // false when another holder has it
    bool lockShared(); // waits; other shared holders may hold it too
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

    // The folder of the lock files: $XDG_RUNTIME_DIR when it is the user's own, else /tmp/kivocps-UID
    // (made private to the user); empty when neither can be used.
    static QString lockFolder();
    // The file of the lock of that name; empty when there is no lock folder.
    static QString pathFor(const QString& name);
    // Why a transfer does not start when the lock files cannot be made, naming the folder.
    static QString unusableFolderText();
    static QString ipcPrefix();

    // The lock files themselves, for a holder that keeps its own descriptor: openFile opens (creating)
    // path; lockFile locks fd with flock's operation, reopening when the file was removed meanwhile;
    // releaseFile closes fd and, when no other holder has the file, runs whenLast and removes it.
    static int openFile(const QString& path);
    static bool lockFile(int& fd, const QString& path, int operation);
    static void releaseFile(int fd, const QString& path, const std::function<void()>& whenLast = {});

private:
    bool acquire(bool wait, bool shared = false);

    QString m_path;
    int m_fd = -1;
};

// Holds a NamedLock for a scope.
class NamedLockGuard {
public:
    explicit NamedLockGuard(const QString& name) : m_lock(name) { m_locked = m_lock.lock(); }
    bool locked() const { return m_locked; }

private:
    NamedLock m_lock;
    bool m_locked = false;
};

} // namespace kivo
