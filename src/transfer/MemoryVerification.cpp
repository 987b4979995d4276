/*
 * Compares the bytes a radio was meant to hold with those a read delivered and puts the
 * differences into words. eachDifference walks the expected runs and hands each mismatch to a
 * callback, whose result says whether to go on; differences uses it to describe single bytes up to
 * a limit, differingBlocks to collect block names over the whole map. Only addresses listed in the
 * expected map are compared, so extra bytes in the read-back do not count.
 */
#include "transfer/MemoryVerification.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/VirtualCP.h"
#include "platform/StringTable.h"
#include "platform/MessageNumbers.h"

namespace kivo::MemoryVerification {

namespace {

constexpr int ChannelRecordsAt = 36; // in the settings block
constexpr int ChannelRecordLength = 14;

// toUpper applies to the digits alone, so the prefix keeps its small x: 0xabc gives "0x00ABC".
QString hexAddress(quint32 a) { return QStringLiteral("0x") + QStringLiteral("%1").arg(a, 5, 16, QLatin1Char('0')).toUpper(); }

QString where(quint32 a)
{
    const StringTable& t = StringTable::Process();
    const MemoryBlock block = blockAt(a);
    if (!block.name)
        return hexAddress(a);
    const int offset = int(a - block.address);
    QString detail;
    // Offset 36 is channel 1, byte 0; offset 51 is 15 bytes into the records, so 15 / 14 + 1 =
    // channel 2 and 15 % 14 = byte 1. Settings bytes before or after the records are given by
    // block name and offset.
    if (block.address == address::SettingsBlock && offset >= ChannelRecordsAt
        && offset < ChannelRecordsAt + ChannelRecordLength * VirtualCP::ChannelCount)
        detail = t.Format(Msg::ChannelByte,
                          {(offset - ChannelRecordsAt) / ChannelRecordLength + 1, (offset - ChannelRecordsAt) % ChannelRecordLength});
    else if (block.address == address::FrequencyTable)
        detail = t.Format(Msg::FrequencyByte,
                          {offset / address::FrequencyEntryLength + 1, offset % address::FrequencyEntryLength});
    else
        detail = t.Format(Msg::BlockByte, {t.Format(block.name), offset});
    return QStringLiteral("%1 (%2)").arg(hexAddress(a), detail);
}

// Calls found(address, expected byte) for each listed byte of expected that readBack lacks or
// holds otherwise, until it returns false. An unread byte reads as zero; a short read-back must
// not pass for a written zero.
template <typename Found>
void eachDifference(const MemoryMap& expected, const MemoryMap& readBack, Found found)
{
    for (const auto& [start, bytes] : expected.runs()) {
        for (int i = 0; i < bytes.size(); ++i) {
            const quint32 a = start + quint32(i);
            if ((!readBack.isListed(a) || readBack.read(a, 1)[0] != bytes[i]) && !found(a, bytes[i]))
                return;
        }
    }
}

} // namespace

QStringList differences(const MemoryMap& intended, const MemoryMap& readBack, int max)
{
    const StringTable& t = StringTable::Process();
    QStringList out;
    // The callback adds its line before it tests the limit, so without this check a max of 0 would
    // still return one difference.
    if (max <= 0)
        return out;
    eachDifference(intended, readBack, [&](quint32 a, char wrote) {
        if (!readBack.isListed(a))
            out << t.Format(Msg::WroteNotReadBack, {where(a), quint8(wrote)});
        else
            out << t.Format(Msg::WroteButHolds, {where(a), quint8(wrote), quint8(readBack.read(a, 1)[0])});
        return out.size() < max;
    });
    return out;
}

QStringList differingBlocks(const MemoryMap& expected, const MemoryMap& readBack)
{
    const StringTable& t = StringTable::Process();
    QStringList out;
    // Goes through all differences, as a later one may lie in another block. Names come in the
    // order of their first difference, each once.
    eachDifference(expected, readBack, [&](quint32 a, char) {
        const MemoryBlock block = blockAt(a);
        const QString name = block.name ? t.Format(block.name) : hexAddress(a);
        if (!out.contains(name))
            out << name;
        return true;
    });
    return out;
}

} // namespace kivo::MemoryVerification
