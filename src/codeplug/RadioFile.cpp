/*
 * Converts a radio's memory, firmware characters and fault code to and from a line-based text
 * file. Parsing tries each line as a memory line first, then as a firmware or fault line, and
 * collects into a separate object that replaces this one only after the last line. Writing lists
 * the read sequence's blocks in a copy of the memory and prints its runs, so saving leaves the
 * object as it was. Loading and saving add the checked file access and the messages around these
 * two.
 */
#include "codeplug/RadioFile.h"

#include "codeplug/CodeplugBlocks.h"
#include "platform/CheckedFileReader.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace kivo {

namespace {

constexpr int BytesPerLine = 16;
constexpr int MaxBytesPerLine = 32;
constexpr int MaxFault = 31;
constexpr int MaxAddressDigits = 6;
constexpr int FirmwareLength = 3;
const char Hex[] = "0123456789ABCDEF";

// Returns false in every case, so that a caller can report and leave in one statement; error may
// be null.
bool fail(QString* error, int line, const QString& reason)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(reason);
    return false;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Printable ASCII stays; every other byte, and the backslash itself, becomes \xHH.
QByteArray escaped(QByteArrayView bytes)
{
    QByteArray out;
    for (char c : bytes) {
        // A space is escaped as well, because parsing trims the line and refuses blanks in this
        // form of the firmware word. Bytes from 0x80 up fail one of the two comparisons whether
        // char is signed or not.
        if (c > ' ' && c < 0x7F && c != '\\')
            out += c;
        else
            out.append("\\x").append(Hex[quint8(c) >> 4]).append(Hex[quint8(c) & 15]);
    }
    return out;
}

// \xHH is a byte; any other backslash stands for itself, as older files wrote it.
QByteArray unescaped(QByteArrayView token)
{
    QByteArray out;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // Both hex digits must lie inside the token; a cut-off \x4 at the end is kept as three
        // plain characters.
        if (token[i] == '\\' && i + 3 < token.size() && token[i + 1] == 'x' && hexValue(token[i + 2]) >= 0 &&
            hexValue(token[i + 3]) >= 0) {
            out += char(hexValue(token[i + 2]) * 16 + hexValue(token[i + 3]));
            i += 3;
        } else {
            out += token[i];
        }
    }
    return out;
}

// A line without its leading and trailing blanks; split into a word and what follows it.
struct Line {
    QByteArrayView text;

    // The word must be followed by a blank, so "faults 3" does not match "fault". As text is
    // already trimmed, a match leaves at least one character in rest; without a match rest is not
    // touched.
    bool startsWithWord(QByteArrayView word, QByteArrayView& rest) const
    {
        if (!text.startsWith(word) || text.size() == word.size() || !isBlank(text[word.size()]))
            return false;
        rest = text.sliced(word.size());
        while (!rest.isEmpty() && isBlank(rest.front()))
            rest = rest.sliced(1);
        return true;
    }
};

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

// NotOne lets the caller try the other kinds of line, while TooMany and BeyondEnd are errors in
// what is clearly a memory line.
enum class MemoryLine { NotOne, Ok, TooMany, BeyondEnd };

// "AAAAA: XX XX ..." into address and bytes.
MemoryLine parseMemoryLine(QByteArrayView line, quint32& address, char* bytes, int& count)
{
    qsizetype i = 0;
    address = 0;
    // Takes up to seven digits so that a seventh is noticed and refused below, not left over.
    // "fault 3" also begins with hex digits, f and a, but is turned down at the u, where a colon
    // is due.
    while (i < line.size() && hexValue(line[i]) >= 0 && i < MaxAddressDigits + 1)
        address = address * 16 + quint32(hexValue(line[i++]));
    if (i == 0 || i > MaxAddressDigits)
        return MemoryLine::NotOne;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != ':')
        return MemoryLine::NotOne;
    ++i;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    count = 0;
    bool tooMany = false;
    for (;;) {
        // The first round runs without a check for the line's end, so an address with no bytes
        // after the colon is NotOne.
        if (i + 1 >= line.size() || hexValue(line[i]) < 0 || hexValue(line[i + 1]) < 0)
            return MemoryLine::NotOne;
        // Further bytes are counted and checked but not stored, as the caller's buffer holds
        // MaxBytesPerLine. A line that is both too long and malformed is thus NotOne.
        if (count < MaxBytesPerLine)
            bytes[count] = char(hexValue(line[i]) * 16 + hexValue(line[i + 1]));
        else
            tooMany = true;
        ++count;
        i += 2;
        if (i == line.size())
            break;
        if (!isBlank(line[i]))
            return MemoryLine::NotOne;
        while (i < line.size() && isBlank(line[i]))
            ++i;
    }
    if (tooMany)
        return MemoryLine::TooMany;
    // The sum is one past the last byte: one byte at FFFFFF gives 0x1000000 and fits, two do not.
    if (quint64(address) + quint64(count) > MemoryMap::AddressLimit)
        return MemoryLine::BeyondEnd;
    return MemoryLine::Ok;
}

void listReadBlocks(MemoryMap& memory)
{
    // The blocks are asked for once, before the first of them is listed. Listing keeps the bytes
    // already present and adds zeros only where nothing was listed.
    for (const MemoryBlock& b : readSequenceBlocks(memory))
        memory.list(b.address, b.length);
}

} // namespace

bool RadioFile::parse(const QByteArray& text, QString* error)
{
    RadioFile result;
    char bytes[MaxBytesPerLine];
    int lineNumber = 0;
    for (qsizetype start = 0; start < text.size() || (start == text.size() && lineNumber == 0);) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView raw = QByteArrayView(text).sliced(start, end - start);
        // Steps past the newline; a last line without one ends at the end of the text.
        start = end + 1;
        ++lineNumber;

        const Line line{trimmed(raw)};
        if (line.text.isEmpty() || line.text.front() == '#')
            continue;
        quint32 at = 0;
        int count = 0;
        QByteArrayView rest;
        switch (parseMemoryLine(line.text, at, bytes, count)) {
        case MemoryLine::Ok:
            // fromRawData only points at the bytes buffer, which the next line overwrites. That
            // works because MemoryMap::write copies the bytes into its run before it returns.
            result.memory.write(at, QByteArray::fromRawData(bytes, count));
            continue;
        case MemoryLine::TooMany:
            return fail(error, lineNumber, QStringLiteral("more than %1 bytes").arg(MaxBytesPerLine));
        case MemoryLine::BeyondEnd:
            return fail(error, lineNumber, QStringLiteral("bytes beyond address FFFFFF"));
        case MemoryLine::NotOne:
            break;
        }
        if (line.startsWithWord("firmware", rest)) {
            const QByteArray firmware = unescaped(rest);
            // Blanks are looked for in the text as written, so an escaped \x20 is accepted as a
            // firmware character while a bare space is not.
            if (firmware.size() == FirmwareLength && std::none_of(rest.begin(), rest.end(), isBlank)) {
                result.firmware = firmware;
                continue;
            }
            // Older files wrote the three bytes as they were, blanks and control bytes too.
            if (raw.size() == 9 + FirmwareLength && raw.startsWith("firmware ")) {
                result.firmware = raw.sliced(9).toByteArray();
                continue;
            }
        } else if (line.startsWithWord("fault", rest)) {
            bool ok = false;
            // toInt would accept a leading plus sign, so it is ruled out first, as are more than
            // two characters. The range check then refuses negative numbers and those above 31.
            const int fault = rest.size() <= 2 && !rest.isEmpty() && rest.front() != '+' ? rest.toInt(&ok) : -1;
            if (ok && fault >= 0 && fault <= MaxFault) {
                result.fault = fault;
                continue;
            }
        }
        // Quotes at most 40 bytes of the line, escaped, so control bytes cannot spoil the message.
        return fail(error, lineNumber,
                    QStringLiteral("not a memory, firmware or fault line: %1")
                        .arg(QString::fromLatin1(escaped(line.text.first(qMin<qsizetype>(40, line.text.size()))))));
    }
    *this = std::move(result);
    return true;
}

bool RadioFile::load(const QString& path, QString* error)
{
    QByteArray bytes;
    const CheckedFileReader::Result read = CheckedFileReader::read(path, MaxFileSize, bytes);
    QString reason = read.reason;
    // parse runs only after a successful read and then puts its own reason in place of the
    // reader's.
    if (read.ok() && parse(bytes, &reason))
        return true;
    if (error) {
        if (!read.ok())
            *error = StringTable::Process().Format(Msg::CannotRead, {path, reason});
        else if (looksLikeProfile(bytes))
            *error = StringTable::Process().Format(Msg::ProfileNotRadioFile, {path});
        else
            *error = QStringLiteral("%1: %2").arg(path, reason);
    }
    return false;
}

bool RadioFile::looksLikeRadioFile(const QByteArray& head)
{
    for (qsizetype start = 0; start < head.size();) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        const Line line{trimmed(QByteArrayView(head).sliced(start, end - start))};
        start = end + 1;
        if (line.text.isEmpty() || line.text.front() == '#')
            continue;
        quint32 at = 0;
        int count = 0;
        char bytes[MaxBytesPerLine];
        QByteArrayView rest;
        // The first line that is neither blank nor a comment decides alone. A memory line with too
        // many bytes or beyond the address space does not count, and a head of comments only gives
        // false.
        return parseMemoryLine(line.text, at, bytes, count) == MemoryLine::Ok || line.startsWithWord("firmware", rest)
               || line.startsWithWord("fault", rest);
    }
    return false;
}

// Recognizes the UTF-16 marks of either byte order and the UTF-8 mark; without a mark, "<" may
// follow leading blanks.
bool RadioFile::looksLikeProfile(const QByteArray& head)
{
    const QByteArray start = head.left(3);
    return start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF") || start == "\xEF\xBB\xBF"
           || QByteArrayView(head).trimmed().startsWith('<');
}

QByteArray RadioFile::toText() const
{
    MemoryMap listed = memory;
    listReadBlocks(listed);

    QByteArray out("# radio memory: address, then up to 32 bytes; bytes not listed are 00\n");
    if (!firmware.isEmpty())
        out += "firmware " + escaped(firmware) + '\n';
    out += "fault " + QByteArray::number(fault) + '\n';
    const auto runs = listed.runs();
    qsizetype size = out.size();
    // An upper estimate, so that the text grows without reallocation: a line needs at most six
    // address digits, a colon, a newline and three characters per byte, 56 in all. A run of 17
    // bytes counts as 17 / 16 + 1 = 2 lines.
    for (const auto& run : runs)
        size += (run.second.size() / BytesPerLine + 1) * (8 + 3 * BytesPerLine);
    out.reserve(size);
    for (const auto& [start, bytes] : runs) {
        for (qsizetype i = 0; i < bytes.size(); i += BytesPerLine) {
            // Lines count from the run's start, not from multiples of 16: a run at 0x105 continues
            // at 0x115. Five digits is the least width; addresses from 0x100000 up take six.
            out += QByteArray::number(start + quint32(i), 16).toUpper().rightJustified(5, '0') + ':';
            for (qsizetype j = i; j < qMin<qsizetype>(i + BytesPerLine, bytes.size()); ++j) {
                const auto b = quint8(bytes[j]);
                out.append(' ').append(Hex[b >> 4]).append(Hex[b & 15]);
            }
            out += '\n';
        }
    }
    return out;
}

bool RadioFile::save(const QString& path, QString* error) const { return save(path, CheckedFileWriter::Options(), error); }

bool RadioFile::save(const QString& path, const CheckedFileWriter::Options& options, QString* error) const
{
    QString reason;
    if (CheckedFileWriter::write(path, toText(), options, &reason))
        return true;
    if (error)
        *error = StringTable::Process().Format(Msg::CannotWrite, {path, reason});
    return false;
}

} // namespace kivo
