#include "radio/SharedStatusBlock.h"

#include "radio/NamedLock.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

const char* const SharedStatusBlock::Name = "KivoCPSFileMap";

SharedStatusBlock::SharedStatusBlock(const QString& name)
    : m_name(QByteArray("/") + (NamedLock::ipcPrefix() + name).toUtf8())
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

bool SharedStatusBlock::openExisting()
{
    close();
    const int fd = shm_open(m_name.constData(), O_RDWR | O_CLOEXEC, 0600);
    return fd >= 0 && map(fd);
}

bool SharedStatusBlock::openOrCreate(bool* created)
{
    close();
    bool made = true;
    int fd = shm_open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = shm_open(m_name.constData(), O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0 || !map(fd))
        return false;
    if (made)
        std::memset(m_data, 0, 16);
    if (created)
        *created = made;
    return true;
}

void SharedStatusBlock::close()
{
    if (m_data)
        munmap(m_data, Size);
    m_data = nullptr;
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
    const int fd = shm_open(block.m_name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || !block.map(fd))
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
