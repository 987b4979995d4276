#pragma once

#include <QString>
#include <QtGlobal>

namespace kivo {

// The status block shared by every running instance of one user: 1024 bytes of POSIX shared memory,
// of which the first 16 hold four little-endian 32-bit fields.
//
// The block lives only as long as the instances that hold it: every open object is one holder (a
// shared lock on a file that dies with its process), the last holder to close removes the block, and
// a block that no live holder has (its instances were killed) is dropped before anyone reads it, so a
// new instance never sees the cable state of one that has ended. Its name carries the user's id, so
// another account's block (one left by sudo, say) is never this user's; it is made only with mode
// 0600, and one of that name that is not the user's own, or that others may use, is refused.
class SharedStatusBlock {
public:
    enum Field { PollerActive = 0, CableConnected = 1, TransferBusy = 2, DeviceCount = 3 };
    static constexpr int Size = 1024;
    static const char* const Name; // "KivoCPSFileMap"; the block is "KivoCPSFileMap-UID"

    // name gets the prefix of KIVOCPS_IPC_PREFIX, as the named locks do, and the user's id.
    explicit SharedStatusBlock(const QString& name = QString::fromLatin1(Name));
    ~SharedStatusBlock();
    SharedStatusBlock(const SharedStatusBlock&) = delete;
    SharedStatusBlock& operator=(const SharedStatusBlock&) = delete;

    // False when no live instance holds the block.
    bool openExisting();
    // Creates the block when no live instance holds one (its fields then start at zero); created
    // tells which happened.
    bool openOrCreate(bool* created = nullptr);
    void close();
    bool isOpen() const { return m_data != nullptr; }

    qint32 field(Field f) const;
    void setField(Field f, qint32 value);

    // Opens (creating if absent, without zeroing), stores one field and closes: the value stays only
    // while another holder keeps the block open.
    static bool writeField(Field f, qint32 value, const QString& name = QString::fromLatin1(Name));
    // Removes the block's name; instances that have it mapped keep their mapping.
    static void remove(const QString& name = QString::fromLatin1(Name));
    // Why the last open refused the block: it is another account's or others may use it (empty when not).
    const QString& refusal() const { return m_refusal; }
    // The name of the shared memory object ("/PREFIXKivoCPSFileMap-UID").
    const QByteArray& objectName() const { return m_name; }

private:
    bool open(bool create, bool* created);
    bool map(int fd);
    bool isOwnBlock(int fd);

    QByteArray m_name;
    QString m_holderLock;
    int m_holderFd = -1;
    void* m_data = nullptr;
    QString m_refusal;
};

} // namespace kivo
