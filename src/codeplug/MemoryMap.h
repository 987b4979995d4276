#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <map>

namespace kivo {

// A sparse copy of radio memory by 24-bit address. Bytes never written read as 0x00; "listed"
// bytes are those written or explicitly listed, which a radio file shows. The listed bytes are
// kept as runs of adjacent bytes, so a large memory costs little more than its bytes.
class MemoryMap {
public:
    static constexpr quint32 AddressLimit = 0x1000000;

    QByteArray read(quint32 address, int length) const;
    // Bytes beyond the 24-bit address space are dropped.
    void write(quint32 address, const QByteArray& bytes);
    // Lists the range, keeping bytes already there (new ones are 0x00).
    void list(quint32 address, int length);
    bool isListed(quint32 address) const;
    bool isEmpty() const { return m_runs.empty(); }

    // Contiguous listed ranges in address order.
    QList<QPair<quint32, QByteArray>> runs() const;

    bool operator==(const MemoryMap& other) const { return m_runs == other.m_runs; }
    bool operator!=(const MemoryMap& other) const { return !(*this == other); }

private:
    // The run that holds address or ends right before it, else end().
    std::map<quint32, QByteArray>::iterator runReaching(quint32 address);
    void place(quint32 address, const QByteArray& bytes, bool keepListed);

    // Start address -> bytes; runs never overlap nor touch, so equal memories compare equal.
    std::map<quint32, QByteArray> m_runs;
};

} // namespace kivo
