/*
 * Checks which code page a machine hive selects and how text converts to and from single-byte code
 * pages 1250, 1251 and 1252. The selection test writes a small hive file for each case and reads
 * it through a read-only Hive; the conversion test compares with hand-written bytes first, then
 * sends each byte value there and back.
 */
#include "platform/CodePage.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(CodePageTest, SystemCodePageFromMachineHive)
{
    test::TempFolder tmp;
    const QString section = "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\n";
    // Both a string and a dword are accepted, and the value name is found in lower case. 932 gives
    // 1252, the same result as no value at all.
    const QList<std::pair<QByteArray, int>> cases = {
        {"", 1252}, {"AnsiCodePage=sz:1250%00\n", 1250}, {"AnsiCodePage=dword:1251\n", 1251},
        {"AnsiCodePage=sz:932%00\n", 1252}, {"ansicodepage=sz:1251%00\n", 1251},
    };
    for (const auto& [line, expected] : cases) {
        const Hive machine(tmp.write("m.ini", section.toUtf8() + line), Hive::Access::ReadOnly);
        EXPECT_EQ(CodePage::systemCodePage(machine), expected) << line.constData();
    }
}

// Characters outside the code page become one question mark per UTF-16 unit, so the emoji, a
// surrogate pair, gives two.
TEST(CodePageTest, ConvertsBothWays)
{
    const QString german = QStringLiteral("Stra\u00dfe \u20ac");
    // The literal is split after \xdf because a hex escape swallows every hex digit behind it, and
    // "e" is one.
    EXPECT_EQ(CodePage::fromUnicode(german, 1252), QByteArray("Stra\xdf" "e \x80"));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("Stra\xdf" "e \x80"), 1252), german);
    EXPECT_EQ(CodePage::fromUnicode(QStringLiteral("\u0141\u00f3d\u017a"), 1250), QByteArray("\xa3\xf3" "d\x9f"));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("\xcc\xee\xf1\xea\xe2\xe0"), 1251), QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"));
    // what a code page cannot hold
    EXPECT_EQ(CodePage::fromUnicode(QStringLiteral("a\u041cb\U0001F600c"), 1252), QByteArray("a?b??c"));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("a\x81z"), 1252), QStringLiteral("a\ufffdz"));
    EXPECT_TRUE(CodePage::fromUnicode("abc", 437).isEmpty());
    // every byte a code page defines comes back as itself
    for (const int codePage : {1250, 1251, 1252}) {
        for (int b = 0; b < 256; ++b) {
            const QString unit = CodePage::toUnicode(QByteArray(1, char(b)), codePage);
            ASSERT_EQ(unit.size(), 1);
            // A byte without a character decodes to U+FFFD, which cannot lead back to that byte,
            // so it is left out of the round trip.
            if (unit != QChar(0xFFFD)) {
                EXPECT_EQ(CodePage::fromUnicode(unit, codePage), QByteArray(1, char(b))) << codePage << " " << b;
            }
        }
    }
}

} // namespace
} // namespace kivo
