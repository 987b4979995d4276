/*
 * Checks that a model code gives the same answers whether it was built from text or from the eight
 * bytes a radio holds. The first test runs a table of texts through the accessors, which read
 * fixed positions, so a short or malformed text loses only the answers that depend on the affected
 * positions. The second builds codes from bytes and packs them back, comparing all eight bytes.
 */
#include "codeplug/ModelCode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kivo;

TEST(ModelCode, ReadsEachPositionOfTheText)
{
    // One row per text, with the answer expected from each accessor; -1 and the empty string stand
    // for "none".
    struct Case {
        const char* text;
        char band, type;
        bool display, noExtraButtons, repeater;
        int digit, tier;
        const char *region, *trailing;
    };
    const Case cases[] = {
        {"QUD41907", 'U', 'D', true, false, false, 4, 19, "07", "07"},
        {"QVd51670", 'V', 'd', true, false, true, 5, 16, "70", "70"},
        {"QUR40873", 'U', 'R', false, true, true, 4, 8, "73", "73"},
        // Short or malformed codes answer "none" rather than reading past the text.
        {"QU", 'U', '\0', false, false, false, -1, -1, "", "QU"},
        {"QUDx1A07", 'U', 'D', true, false, false, -1, -1, "07", "07"},
        {"QUD419", 'U', 'D', true, false, false, 4, 19, "", "19"},
        {"", '\0', '\0', false, false, false, -1, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ModelCode m{QString::fromLatin1(c.text)};
        // A zero letter in the table stands for the null QChar, the answer when the text ends
        // before that position.
        EXPECT_EQ(m.bandLetter(), c.band ? QChar::fromLatin1(c.band) : QChar());
        EXPECT_EQ(m.typeLetter(), c.type ? QChar::fromLatin1(c.type) : QChar());
        EXPECT_EQ(m.isDisplay(), c.display);
        EXPECT_EQ(m.lacksExtraButtons(), c.noExtraButtons);
        EXPECT_EQ(m.isRepeater(), c.repeater);
        EXPECT_EQ(m.modelDigit(), c.digit);
        EXPECT_EQ(m.tier(), c.tier);
        // The region sits at a fixed place while the trailing one is whatever two characters end
        // the text: "QUD419" has no region, yet its trailing code is "19".
        EXPECT_EQ(m.regionCode(), QString::fromLatin1(c.region));
        EXPECT_EQ(m.trailingRegionCode(), QString::fromLatin1(c.trailing));
    }
}

TEST(ModelCode, BytesAndTextReadAlike)
{
    // Letters are stored as character codes but digits as plain numbers, 3 and not '3'.
    const quint8 bytes[8] = {'Q', 'U', 'D', 3, 1, 6, 0, 7};
    const ModelCode fromRadio = ModelCode::fromBytes(bytes);
    EXPECT_EQ(fromRadio.text(), QStringLiteral("QUD31607"));
    EXPECT_EQ(fromRadio.tier(), 16);
    EXPECT_EQ(fromRadio.regionCode(), QStringLiteral("07"));
    EXPECT_EQ(fromRadio.modelDigit(), 3);

    quint8 back[8];
    fromRadio.toBytes(back);
    EXPECT_EQ(std::memcmp(back, bytes, 8), 0);

    // A text that is short or holds other characters among the digits packs zeros there.
    const quint8 expected[8] = {'Q', 'U', 0, 0, 0, 0, 0, 0};
    ModelCode(QStringLiteral("QU")).toBytes(back);
    EXPECT_EQ(std::memcmp(back, expected, 8), 0);
    ModelCode(QStringLiteral("QUDx1A07")).toBytes(back);
    const quint8 mixed[8] = {'Q', 'U', 'D', 0, 1, 0, 0, 7};
    EXPECT_EQ(std::memcmp(back, mixed, 8), 0);

    // The text ends the letters at their first zero byte, as the profile has it; the positions
    // stay where the radio put them.
    const quint8 odd[8] = {'Q', 0, 'R', 4, 1, 12, 0, 7};
    const ModelCode oddRadio = ModelCode::fromBytes(odd);
    EXPECT_EQ(oddRadio.text(), QStringLiteral("Q411207"));
    EXPECT_EQ(oddRadio.bandLetter(), QChar());
    EXPECT_TRUE(oddRadio.lacksExtraButtons());
    EXPECT_EQ(oddRadio.modelDigit(), 4);
    // The two tier bytes are joined as decimal text, so 1 and 12 give 112.
    EXPECT_EQ(oddRadio.tier(), 112);
    EXPECT_EQ(oddRadio.regionCode(), QStringLiteral("07"));
    oddRadio.toBytes(back);
    EXPECT_EQ(std::memcmp(back, odd, 8), 0);
}
