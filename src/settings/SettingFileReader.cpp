/*
 * Turns the bytes of installed and saved files into text, and text into the scrambled form. Both
 * reading paths end in decodeText, which picks the encoding by the byte-order mark and then
 * descrambles unless the text begins with a plain mark. Scrambling and descrambling are the same
 * XOR operation, so one function serves both directions.
 */
#include "settings/SettingFileReader.h"

#include "platform/CKivoCPSException.h"
#include "platform/CheckedFileReader.h"
#include "platform/CodePage.h"
#include "platform/MessageNumbers.h"

#include <QFile>

namespace kivo {

namespace {

const QString kPlainScript = QStringLiteral("Option Explicit");
const QString kPlainXml = QStringLiteral("<?xml");

bool startsPlain(const QString& text)
{
    return text.startsWith(kPlainScript, Qt::CaseInsensitive) || text.startsWith(kPlainXml, Qt::CaseInsensitive);
}

// Only as many leading bytes as the mark is long are converted. Latin-1 is enough because both
// marks are ASCII.
bool startsPlain(const QByteArray& bytes)
{
    const auto starts = [&](const QString& mark) {
        return bytes.size() >= mark.size()
            && QString::fromLatin1(bytes.left(mark.size())).compare(mark, Qt::CaseInsensitive) == 0;
    };
    return starts(kPlainScript) || starts(kPlainXml);
}

} // namespace

QString SettingFileReader::decodeText(const QByteArray& bytes)
{
    // The mark itself is never scrambled, so it can be tested before anything is decoded.
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xFE) {
        const qsizetype units = (bytes.size() - 2) / 2; // an odd last byte is not a unit
        QString text(units, Qt::Uninitialized);
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
        // The low byte comes first: 41 00 gives U+0041, whatever the machine's own byte order.
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        if (!startsPlain(text))
            ScrambleText(text);
        return text;
    }
    QByteArray eightBit = bytes;
    // Descrambling must come before the code-page conversion, since the key was applied to the raw
    // bytes.
    if (!startsPlain(eightBit))
        scrambleBytes(eightBit);
    return CodePage::toUnicode(eightBit, CodePage::processCodePage());
}

bool SettingFileReader::ReadSettingText(QIODevice* file, QString& text)
{
    text.clear();
    if (!file)
        return false;
    const QByteArray bytes = file->readAll();
    // readAll reports no failure of its own, so the device's error state is what tells a broken
    // read from a short file.
    if (auto* f = qobject_cast<QFileDevice*>(file); f && f->error() != QFileDevice::NoError)
        KIVO_THROW(Msg::UnknownError, "SettingFileReader::ReadSettingText", file->errorString());
    text = decodeText(bytes);
    return true;
}

bool SettingFileReader::readTextFile(const QString& path, QString& text, QString* reason)
{
    text.clear();
    QByteArray bytes;
    const CheckedFileReader::Result read = CheckedFileReader::read(path, CheckedFileReader::TextFileLimit, bytes);
    if (read.status == CheckedFileReader::Status::ReadError)
        KIVO_THROW(131, "SettingFileReader::readTextFile", read.reason);
    // Set before the status test, so the caller gets the reason along with false.
    if (reason)
        *reason = read.reason;
    if (!read.ok())
        return false;
    text = decodeText(bytes);
    return true;
}

// Running it twice restores text without null units: 0x41 becomes 0xE4 and then 0x41 again.
// Skipping the key unit keeps the XOR from producing a null.
void SettingFileReader::ScrambleText(QString& text)
{
    for (QChar& c : text)
        if (c.unicode() != ScrambleKey)
            c = QChar(char16_t(c.unicode() ^ ScrambleKey));
}

void SettingFileReader::scrambleBytes(QByteArray& bytes)
{
    // The key is a char like the bytes; as a wider unsigned value it would never equal a negative
    // char.
    const char key = char(ScrambleKey & 0xFF);
    for (char& b : bytes)
        if (b != key)
            b = char(b ^ key);
}

// Works on a copy, so the caller's text stays plain. "<" (0x3C) becomes 0x99 and is written as 99
// 00 after the mark, which decodeText reads back.
QByteArray SettingFileReader::encodeScrambled(const QString& text)
{
    QString scrambled = text;
    ScrambleText(scrambled);
    QByteArray out;
    out.reserve(2 + scrambled.size() * 2);
    out.append(char(0xFF)).append(char(0xFE));
    for (QChar c : std::as_const(scrambled))
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}


} // namespace kivo
