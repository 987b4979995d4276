#include "codeplug/MemoryMap.h"

namespace kivo {

QByteArray MemoryMap::read(quint32 address, int length) const
{
    QByteArray out(qMax(length, 0), '\0');
    auto it = m_bytes.lower_bound(address);
    for (; it != m_bytes.end() && it->first - address < quint32(out.size()); ++it)
        out[int(it->first - address)] = it->second;
    return out;
}

void MemoryMap::write(quint32 address, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size() && address + quint32(i) < AddressLimit; ++i)
        m_bytes[address + quint32(i)] = bytes[i];
}

void MemoryMap::list(quint32 address, int length)
{
    for (int i = 0; i < length && address + quint32(i) < AddressLimit; ++i)
        m_bytes.try_emplace(address + quint32(i), '\0');
}

QList<QPair<quint32, QByteArray>> MemoryMap::runs() const
{
    QList<QPair<quint32, QByteArray>> out;
    for (const auto& [address, byte] : m_bytes) {
        if (out.isEmpty() || out.last().first + quint32(out.last().second.size()) != address)
            out.append({address, QByteArray()});
        out.last().second.append(byte);
    }
    return out;
}

} // namespace kivo
