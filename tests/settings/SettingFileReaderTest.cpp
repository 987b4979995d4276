/*
 * Checks that setting files are decoded by what their first bytes show: UTF-16 or 8-bit, plain or
 * scrambled. Helpers build the bytes of each form, and decode() reads them back through a buffer.
 * Scrambling is its own inverse, so the tests use the same functions to make input and to work out
 * expected text.
 */
#include "TestSupport.h"
#include "settings/SettingFileReader.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray utf16(const QString& text, bool scrambled)
{
    if (scrambled)
        return SettingFileReader::encodeScrambled(text);
    QByteArray out("\xFF\xFE", 2);
    // The low byte goes first, as the FF FE mark announces.
    for (QChar c : text)
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return out;
}

QByteArray scrambledBytes(QByteArray bytes)
{
    SettingFileReader::scrambleBytes(bytes);
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The old content shows that reading replaces the text, even for an empty file.
    QString text = QStringLiteral("left over");
    EXPECT_TRUE(SettingFileReader::ReadSettingText(&buffer, text));
    return text;
}

} // namespace

TEST(SettingFileReader, DecodesEveryFormAsTheStartOfTheFileSays)
{
    const QString key(QChar(SettingFileReader::ScrambleKey));
    // Text that does not begin like a known plain form is descrambled, so the script with a
    // leading blank comes out altered. A lone FF is too short for the mark and counts as 8-bit.
    // "<?xml?>" takes 2 + 14 bytes in UTF-16, so an added 17th byte has no partner and is dropped.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"UTF-16 plain XML in capitals", utf16("<?XML version=\"1.0\"?><a/>", false), "<?XML version=\"1.0\"?><a/>"},
        {"UTF-16 plain script in small letters", utf16("option explicit\r\nDim x", false), "option explicit\r\nDim x"},
        {"UTF-16 scrambled", utf16("<?xml?><a>b</a>", true), "<?xml?><a>b</a>"},
        {"UTF-16 blank before Option Explicit is descrambled in full",
         utf16(" Option Explicit", false), [] { QString t = " Option Explicit"; SettingFileReader::ScrambleText(t); return t; }()},
        {"UTF-16 scrambled unit equal to the key", utf16("<a>" + key + "</a>", true), "<a>" + key + "</a>"},
        {"8-bit plain in the code page", QByteArray("<?xml?><a>\x80</a>"), QString::fromUtf8("<?xml?><a>€</a>")},
        {"8-bit scrambled byte by byte", scrambledBytes("<?xml?><p>caf\xE9</p>"), QString::fromUtf8("<?xml?><p>café</p>")},
        {"8-bit byte equal to the key stays", scrambledBytes("<a>\xA5</a>"), QString::fromUtf8("<a>¥</a>")},
        {"one byte is 8-bit from the start", QByteArray("\xFF"), [] { QByteArray b("\xFF"); SettingFileReader::scrambleBytes(b); return QString::fromLatin1(b); }()},
        {"empty file", QByteArray(), QString()},
        {"odd byte after UTF-16 units is dropped", utf16("<?xml?>", false) + QByteArray("x"), "<?xml?>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes), c.expected) << c.what;
}

TEST(SettingFileReader, ReadByPathAndMissingFileObject)
{
    test::TempFolder tmp;
    QString text;
    EXPECT_FALSE(SettingFileReader::ReadSettingText(nullptr, text));
    EXPECT_FALSE(SettingFileReader::readTextFile(tmp.file("absent.stv"), text));
    const QString path = tmp.write("p.rc9", SettingFileReader::encodeScrambled("<?xml version=\"1.0\"?><r/>"));
    ASSERT_TRUE(SettingFileReader::readTextFile(path, text));
    EXPECT_EQ(text, QStringLiteral("<?xml version=\"1.0\"?><r/>"));
    // The mark stays unscrambled, so the width can be told before decoding.
    EXPECT_TRUE(test::readAll(path).startsWith("\xFF\xFE"));
}
