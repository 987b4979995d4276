#include "radio/SharedStatusBlock.h"

#include "radio/NamedLock.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QFile>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

QString userBlockName(const QString& name) { return name + QStringLiteral("-%1").arg(getuid()); }

} // namespace

const char* const SharedStatusBlock::Name = "KivoCPSFileMap";

SharedStatusBlock::SharedStatusBlock(const QString& name)
    : m_name(QByteArray("/") + (NamedLock::ipcPrefix() + userBlockName(name)).toUtf8()),
      m_holderLock(NamedLock::pathFor(userBlockName(name) + QStringLiteral("-holders")))
{
}

SharedStatusBlock::~SharedStatusBlock() { close(); }

bool SharedStatusBlock::map(int fd)
{
    // A block another instance has just created may not have its size yet.
    struct stat st {};
    if (fstat(fd, &st) != 0 || (st.st_size < Size && ftruncate(fd, Size) != 0)) {
        ::close(fd);
        return false;
    }
    void* data = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return false;
    m_data = data;
    return true;
}

bool SharedStatusBlock::open(bool create, bool* created)
{
    close();
    if (m_holderLock.isEmpty())
        return false; // without the holder lock a dead instance's block cannot be told from a live one
    int holder = NamedLock::openFile(m_holderLock);
    if (holder < 0)
        return false;
    // Exclusive only when nobody else holds the block: whatever the name still has then is left by
    // instances that are gone, and is dropped. Others wait on the shared lock until it is reset.
    const bool first = NamedLock::lockFile(holder, m_holderLock, LOCK_EX | LOCK_NB);
    if (first)
        shm_unlink(m_name.constData());
    else if (holder < 0 || !NamedLock::lockFile(holder, m_holderLock, LOCK_SH)) {
        if (holder >= 0)
            ::close(holder);
        return false;
    }
    bool made = false;
    int fd = -1;
    if (create) {
        fd = shm_open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
    }
    if (fd < 0 && (!create || errno == EEXIST))
        fd = shm_open(m_name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && !made && !isOwnBlock(fd)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0 || !map(fd)) {
        ::close(holder);
        return false;
    }
    if (made)
        std::memset(m_data, 0, 16);
    if (first)
        NamedLock::lockFile(holder, m_holderLock, LOCK_SH);
    m_holderFd = holder;
    if (created)
        *created = made;
    return true;
}

// A block of this name that another account made first (it cannot be removed, /dev/shm is sticky),
// or one others may write, would let them watch the transfers and set the state the window trusts.
bool SharedStatusBlock::isOwnBlock(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
        return true;
    m_refusal = StringTable::Process().Format(Msg::StatusBlockNotOwn,
                                              {QStringLiteral("/dev/shm") + QString::fromUtf8(m_name), int(st.st_uid),
                                               QString::number(st.st_mode & 07777, 8)});
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "%s\n", m_refusal.toLocal8Bit().constData());
    return false;
}

bool SharedStatusBlock::openExisting() { return open(false, nullptr); }

bool SharedStatusBlock::openOrCreate(bool* created) { return open(true, created); }

void SharedStatusBlock::close()
{
    if (m_data)
        munmap(m_data, Size);
    m_data = nullptr;
    if (m_holderFd < 0)
        return;
    // The last holder takes the block and its holder file with it.
    NamedLock::releaseFile(m_holderFd, m_holderLock, [this] { shm_unlink(m_name.constData()); });
    m_holderFd = -1;
}

qint32 SharedStatusBlock::field(Field f) const
{
    if (!m_data)
        return 0;
    const qint32 raw = __atomic_load_n(static_cast<qint32*>(m_data) + f, __ATOMIC_SEQ_CST);
    return qFromLittleEndian(raw);
}

void SharedStatusBlock::setField(Field f, qint32 value)
{
    if (m_data)
        __atomic_store_n(static_cast<qint32*>(m_data) + f, qToLittleEndian(value), __ATOMIC_SEQ_CST);
}

bool SharedStatusBlock::writeField(Field f, qint32 value, const QString& name)
{
    SharedStatusBlock block(name);
    if (!block.openOrCreate())
        return false;
    block.setField(f, value);
    return true;
}

void SharedStatusBlock::remove(const QString& name)
{
    SharedStatusBlock block(name);
    shm_unlink(block.m_name.constData());
}

} // namespace kivo
