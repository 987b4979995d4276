/*
 * Keeps a sparse byte memory as a sorted map of runs, each a start address with its bytes. Writing
 * and listing both go through place, which finds or starts one run, grows it and folds in the
 * later runs it reaches; that keeps runs apart by at least one unlisted byte. Reading starts from
 * zeros and copies in whatever runs overlap the range.
 */
#include "codeplug/MemoryMap.h"

#include <cstring>

namespace kivo {

namespace {

quint32 endOf(const std::pair<const quint32, QByteArray>& run) { return run.first + quint32(run.second.size()); }

} // namespace

// Only the last run starting at or before address can hold it, since runs never overlap. The >=
// also accepts a run ending right before address, so new bytes extend it instead of starting a run
// that touches it.
std::map<quint32, QByteArray>::iterator MemoryMap::runReaching(quint32 address)
{
    auto it = m_runs.upper_bound(address);
    if (it == m_runs.begin())
        return m_runs.end();
    --it;
    return endOf(*it) >= address ? it : m_runs.end();
}

QByteArray MemoryMap::read(quint32 address, int length) const
{
    QByteArray out(qMax(length, 0), '\0');
    if (out.isEmpty())
        return out;
    // Summed in 64 bits, so a range near the top of quint32 cannot wrap round.
    const quint64 end = quint64(address) + quint64(out.size());
    auto it = m_runs.upper_bound(address);
    if (it != m_runs.begin())
        --it;
    for (; it != m_runs.end() && it->first < end; ++it) {
        const quint64 from = qMax<quint64>(it->first, address);
        const quint64 to = qMin<quint64>(endOf(*it), end);
        // The first run looked at may end before address; from is then not below to and nothing is
        // copied.
        if (from < to)
            std::memcpy(out.data() + (from - address), it->second.constData() + (from - it->first), size_t(to - from));
    }
    return out;
}

void MemoryMap::write(quint32 address, const QByteArray& bytes) { place(address, bytes, false); }

void MemoryMap::list(quint32 address, int length)
{
    if (length > 0)
        place(address, QByteArray(length, '\0'), true);
}

// Puts bytes at address into one run, joining every run they overlap or touch. keepListed keeps
// the bytes already listed there (a listing), otherwise the new bytes win (a write).
void MemoryMap::place(quint32 address, const QByteArray& given, bool keepListed)
{
    if (address >= AddressLimit || given.isEmpty())
        return;
    const qsizetype length = qMin<qint64>(given.size(), qint64(AddressLimit - address));
    const quint32 end = address + quint32(length);

    auto run = runReaching(address);
    if (run == m_runs.end())
        run = m_runs.emplace(address, QByteArray()).first;
    QByteArray& bytes = run->second;
    const quint32 start = run->first;
    const qsizetype oldSize = bytes.size();
    const qsizetype offset = qsizetype(address - start);

    // The common case, a file or a read that goes up the addresses, only appends.
    if (offset + length > bytes.size())
        bytes.resize(offset + length);
    // Offset never exceeds oldSize, because the run reaches address. Listing 8 bytes at offset 12
    // of a 16-byte run keeps bytes 12-15 and fills only 16-19; a write replaces all eight.
    const qsizetype keepUpTo = keepListed ? qMin(oldSize, offset + length) : offset;
    if (keepUpTo > offset)
        std::memcpy(bytes.data() + keepUpTo, given.constData() + (keepUpTo - offset), size_t(offset + length - keepUpTo));
    else
        std::memcpy(bytes.data() + offset, given.constData(), size_t(length));

    // Fold in the runs that the new bytes reach.
    auto next = std::next(run);
    // A run starting exactly at end only touches the new bytes, yet must be joined too. Erasing it
    // leaves the reference bytes valid, as std::map keeps its other elements in place.
    while (next != m_runs.end() && next->first <= end) {
        const quint32 nextEnd = endOf(*next);
        if (nextEnd > start + quint32(bytes.size()))
            bytes.resize(nextEnd - start);
        const qsizetype at = qsizetype(next->first - start);
        if (keepListed) {
            std::memcpy(bytes.data() + at, next->second.constData(), size_t(next->second.size()));
        } else {
            // Only the part beyond the new bytes survives.
            const qsizetype skip = qMin<qsizetype>(next->second.size(), qsizetype(end - next->first));
            std::memcpy(bytes.data() + at + skip, next->second.constData() + skip, size_t(next->second.size() - skip));
        }
        next = m_runs.erase(next);
    }
}

bool MemoryMap::isListed(quint32 address) const
{
    auto it = m_runs.upper_bound(address);
    if (it == m_runs.begin())
        return false;
    --it;
    return address < endOf(*it);
}

QList<QPair<quint32, QByteArray>> MemoryMap::runs() const
{
    QList<QPair<quint32, QByteArray>> out;
    out.reserve(qsizetype(m_runs.size()));
    for (const auto& [address, bytes] : m_runs)
        out.append({address, bytes});
    return out;
}

} // namespace kivo
