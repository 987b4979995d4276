#include "codeplug/RadioFile.h"

#include "codeplug/CodeplugBlocks.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>

namespace kivo {

namespace {

constexpr int BytesPerLine = 16;
constexpr int MaxBytesPerLine = 32;
constexpr int MaxFault = 31;

bool fail(QString* error, int line, const QString& reason)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(reason);
    return false;
}

// The blocks the read sequence reads; the frequency table is as long as the limit block says.
void listReadBlocks(MemoryMap& memory)
{
    const int frequencies = quint8(memory.read(address::FrequencyCount, 1)[0]);
    memory.list(address::FactoryBlock, address::FactoryBlockLength);
    memory.list(address::SynthBaseWord, address::SynthBaseWordLength);
    memory.list(address::LimitBlock, address::LimitBlockLength);
    memory.list(address::CloneByte, 1);
    memory.list(address::SettingsBlock, address::SettingsBlockReadLength);
    memory.list(address::FrequencyTable, address::FrequencyEntryLength * frequencies);
    memory.list(address::RangeBlock, address::RangeBlockLength);
}

} // namespace

bool RadioFile::parse(const QByteArray& text, QString* error)
{
    static const QRegularExpression memoryLine(
        QStringLiteral("^([0-9A-Fa-f]{1,6})\\s*:\\s*([0-9A-Fa-f]{2}(?:\\s+[0-9A-Fa-f]{2})*)$"));
    static const QRegularExpression firmwareLine(QStringLiteral("^firmware\\s+(\\S{3})$"));
    static const QRegularExpression faultLine(QStringLiteral("^fault\\s+([0-9]{1,2})$"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));

    RadioFile result;
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNumber = n + 1;
        const QString line = QString::fromLatin1(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (const auto m = memoryLine.match(line); m.hasMatch()) {
            const quint32 at = m.captured(1).toUInt(nullptr, 16);
            const QStringList bytes = m.captured(2).split(blanks);
            if (bytes.size() > MaxBytesPerLine)
                return fail(error, lineNumber, QStringLiteral("more than %1 bytes").arg(MaxBytesPerLine));
            if (at + quint32(bytes.size()) > MemoryMap::AddressLimit)
                return fail(error, lineNumber, QStringLiteral("bytes beyond address FFFFFF"));
            QByteArray data;
            for (const QString& b : bytes)
                data.append(char(b.toUInt(nullptr, 16)));
            result.memory.write(at, data);
        } else if (const auto f = firmwareLine.match(line); f.hasMatch()) {
            result.firmware = f.captured(1).toLatin1();
        } else if (const auto q = faultLine.match(line); q.hasMatch() && q.captured(1).toInt() <= MaxFault) {
            result.fault = q.captured(1).toInt();
        } else {
            return fail(error, lineNumber, QStringLiteral("not a memory, firmware or fault line: %1").arg(line.left(40)));
        }
    }
    *this = result;
    return true;
}

bool RadioFile::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString reason;
    if (parse(file.readAll(), &reason))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return false;
}

QByteArray RadioFile::toText() const
{
    MemoryMap listed = memory;
    listReadBlocks(listed);

    QByteArray out("# radio memory: address, then up to 32 bytes; bytes not listed are 00\n");
    if (!firmware.isEmpty())
        out += "firmware " + firmware + '\n';
    out += "fault " + QByteArray::number(fault) + '\n';
    for (const auto& [start, bytes] : listed.runs()) {
        for (int i = 0; i < bytes.size(); i += BytesPerLine) {
            out += QByteArray::number(start + quint32(i), 16).toUpper().rightJustified(5, '0') + ':';
            for (char c : bytes.mid(i, BytesPerLine))
                out += ' ' + QByteArray(1, c).toHex().toUpper();
            out += '\n';
        }
    }
    return out;
}

bool RadioFile::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(toText()) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

} // namespace kivo
