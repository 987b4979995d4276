#include "transfer/MemoryVerification.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"

#include <QPair>

namespace kivo::MemoryVerification {

namespace {

constexpr int ChannelRecordsAt = 36; // in the settings block
constexpr int ChannelRecordLength = 14;

QString where(quint32 a)
{
    QString text = QStringLiteral("0x%1").arg(a, 5, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
    const qint64 s = qint64(a) - address::SettingsBlock;
    const qint64 f = qint64(a) - address::FrequencyTable;
    if (s >= ChannelRecordsAt && s < ChannelRecordsAt + ChannelRecordLength * VirtualCP::ChannelCount)
        text += QStringLiteral(" (channel %1, byte %2)").arg((s - ChannelRecordsAt) / ChannelRecordLength + 1).arg((s - ChannelRecordsAt) % ChannelRecordLength);
    else if (s >= 0 && s < address::SettingsBlockReadLength)
        text += QStringLiteral(" (settings byte %1)").arg(s);
    else if (f >= 0 && f < address::FrequencyEntryLength * VirtualCP::FrequencyCount)
        text += QStringLiteral(" (frequency %1, byte %2)").arg(f / address::FrequencyEntryLength + 1).arg(f % address::FrequencyEntryLength);
    return text;
}

} // namespace

RadioFile ExpectedAfterWrite(const RadioFile& before, const VirtualCP& image)
{
    RadioFile expected = before;
    CodeplugMemory::WriteImage(image, expected);
    return expected;
}

QStringList Differences(const RadioFile& expected, const RadioFile& readBack, const VirtualCP& image, int max)
{
    const QList<QPair<quint32, int>> sent = {
        {address::SettingsBlock, settingsWriteLength(image.maxCodes)},
        {address::FrequencyTable, address::FrequencyEntryLength * image.frequencyCount()},
    };
    QStringList out;
    for (const auto& [start, length] : sent) {
        const QByteArray want = expected.memory.read(start, length);
        const QByteArray got = readBack.memory.read(start, length);
        for (int i = 0; i < length && out.size() < max; ++i) {
            const quint32 a = start + quint32(i);
            const QString wrote = QStringLiteral("%1: wrote %2").arg(where(a)).arg(quint8(want[i]), 2, 16, QLatin1Char('0'));
            // An unread byte reads as zero; a short read-back must not pass for a written zero.
            if (!readBack.memory.isListed(a))
                out << wrote + QStringLiteral(", not read back");
            else if (want[i] != got[i])
                out << wrote + QStringLiteral(", radio holds %1").arg(quint8(got[i]), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace kivo::MemoryVerification
