#pragma once

#include <QString>
#include <QtGlobal>

namespace kivo {

// The status block shared by every running instance: 1024 bytes of POSIX shared memory, of which
// the first 16 hold four little-endian 32-bit fields.
class SharedStatusBlock {
public:
    enum Field { PollerActive = 0, CableConnected = 1, TransferBusy = 2, DeviceCount = 3 };
    static constexpr int Size = 1024;
    static const char* const Name; // "KivoCPSFileMap"

    // name gets the prefix of KIVOCPS_IPC_PREFIX, as the named locks do.
    explicit SharedStatusBlock(const QString& name = QString::fromLatin1(Name));
    ~SharedStatusBlock();
    SharedStatusBlock(const SharedStatusBlock&) = delete;
    SharedStatusBlock& operator=(const SharedStatusBlock&) = delete;

    bool openExisting();
    // Creates the block when absent (its fields then start at zero); created tells which happened.
    bool openOrCreate(bool* created = nullptr);
    void close();
    bool isOpen() const { return m_data != nullptr; }

    qint32 field(Field f) const;
    void setField(Field f, qint32 value);

    // Opens (creating if absent, without zeroing), stores one field and unmaps.
    static bool writeField(Field f, qint32 value, const QString& name = QString::fromLatin1(Name));
    // Removes the block's name; instances that have it mapped keep their mapping.
    static void remove(const QString& name = QString::fromLatin1(Name));

private:
    bool map(int fd);

    QByteArray m_name;
    void* m_data = nullptr;
};

} // namespace kivo
