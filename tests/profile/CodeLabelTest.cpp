/*
 * Pins the label shown for a PL/DPL code number and the way back from a typed tone to its number.
 * The number space runs in blocks: 0 for none, then tones, DPL codes, customized PL from 124,
 * inverted DPL from 130 and customized DPL from 214 to 219. Customized values are first read from
 * a setting element, then passed to the label call with a decimal separator and a string table.
 */
#include "profile/CodeLabel.h"

#include "platform/StringTable.h"
#include "xml/XmlDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

XmlNode settingWith(XmlDocument& doc, const QString& attributes)
{
    EXPECT_TRUE(doc.loadXml(QStringLiteral("<setting %1/>").arg(attributes)));
    return doc.documentElement();
}

TEST(CodeLabelTest, EveryExampleOfTheTable)
{
    XmlDocument doc;
    // A customized PL is stored in tenths of a hertz, so 1000 reads 100.0 Hz. A customized DPL is
    // stored as a plain number and shown as three octal digits: 19 is 2 * 8 + 3, hence 023.
    const auto read = CodeLabel::fromSettingElement(settingWith(doc, "PLcode124=\"1000\" PLcode214=\"19\""));
    const StringTable english;
    // An inverted code names the DPL code 91 below it, 130 giving 39 and 212 giving 121. Code 122
    // is a tone and is skipped, so 213 gives 123.
    const std::pair<int, const char*> cases[] = {
        {0, "No PL/DPL code"}, {1, "1 - 67.0 Hz"}, {39, "39 - DPL 023"}, {122, "122 - 69.30 Hz"},
        {123, "123 - DPL 645"}, {124, "124 - Customized PL (100.0 Hz)"}, {130, "130 - Inverted DPL 39"},
        {213, "213 - Inverted DPL 123"}, {214, "214 - Customized DPL (023)"},
        // the ends of each block
        {38, "38 - 250.3 Hz"}, {121, "121 - DPL 754"}, {212, "212 - Inverted DPL 121"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(CodeLabel::text(code, read, ".", english), QString::fromUtf8(text)) << code;
}

TEST(CodeLabelTest, CommaSeparatorTranslationsAndStoredValues)
{
    XmlDocument doc;
    // The ends of the ranges: 65535 tenths make 6553,5 and 511 is octal 777, the most that three
    // digits hold.
    const auto read = CodeLabel::fromSettingElement(
        settingWith(doc, "PLcode125=\"0\" PLcode129=\"65535\" PLcode219=\"511\""));
    StringTable german;
    test::TempFolder tmp;
    ASSERT_TRUE(german.loadLanguageFile(
        tmp.write("de.strings", "435\tKein Code\n471\tEigener PL\n479\tDCS\n480\tInvertierter DCS\n482\tHertz\n"
                                "525\tEigener DPL\n")));
    EXPECT_EQ(CodeLabel::text(0, read, ",", german), "Kein Code");
    EXPECT_EQ(CodeLabel::text(12, read, ",", german), "12 - 100,0 Hertz");
    EXPECT_EQ(CodeLabel::text(122, read, ",", german), "122 - 69,30 Hertz");
    EXPECT_EQ(CodeLabel::text(40, read, ",", german), "40 - DCS 025"); // no decimal point, nothing replaced
    EXPECT_EQ(CodeLabel::text(125, read, ",", german), "125 - Eigener PL (0,0 Hertz)");
    EXPECT_EQ(CodeLabel::text(129, read, ",", german), "129 - Eigener PL (6553,5 Hertz)");
    EXPECT_EQ(CodeLabel::text(219, read, ",", german), "219 - Eigener DPL (777)");
    EXPECT_EQ(CodeLabel::text(131, read, ",", german), "131 - Invertierter DCS 40");
    // an absent customized value reads as 0; a code outside the number space shows its number
    EXPECT_EQ(CodeLabel::text(215, read, ".", StringTable()), "215 - Customized DPL (000)");
    EXPECT_EQ(CodeLabel::text(220, read, ".", StringTable()), "220");
}

TEST(CodeLabelTest, TableHasOneLabelPerCodeAndNoInvertedFormOf122)
{
    EXPECT_EQ(CodeLabel::tableLabel(0), "Disabled");
    EXPECT_EQ(CodeLabel::tableLabel(123), "DPL 645");
    EXPECT_EQ(CodeLabel::tableLabel(124), "");
    const StringTable english;
    QStringList inverted;
    // The last word of a label is the code it inverts. Codes 130 to 213 are 84 numbers, and
    // removeDuplicates() returns how many entries it dropped, so 0 means they all differ.
    for (int code = 130; code <= 213; ++code)
        inverted << CodeLabel::text(code, {}, ".", english).section(u' ', -1);
    EXPECT_FALSE(inverted.contains("122"));
    EXPECT_EQ(inverted.size(), 84);
    EXPECT_EQ(inverted.removeDuplicates(), 0);
}

TEST(CodeLabelTest, ListPositionIsTheCode)
{
    // The list starts at code 0, so a highest code of 213 makes 214 entries. A limit beyond the
    // number space, such as 500, is cut to HighestCode.
    const auto list = CodeLabel::list(213, {}, ".");
    ASSERT_EQ(list.size(), 214);
    EXPECT_EQ(list.first(), "No PL/DPL code");
    EXPECT_EQ(list.last(), "213 - Inverted DPL 123"); // no customized DPL code offered
    EXPECT_EQ(CodeLabel::list(500, {}, ".").size(), CodeLabel::HighestCode + 1);
}

// A tone typed in hertz: one of the table's, or none for any number no tone has (however large).
TEST(CodeLabelTest, TonesTypedInHertz)
{
    struct Case {
        const char* typed;
        std::optional<int> code;
    };
    // The unit may be left out and "off" is code 0. The long number is far beyond any integer
    // type, and inf and nan can be read as floating-point values; they must end as no tone, not as
    // some code.
    const Case cases[] = {{"100.0", 12}, {"100.0 Hz", 12}, {"off", 0}, {"1.5", std::nullopt},
                          {"4111111111111111111111111111111111111111111111111.5", std::nullopt},
                          {"inf", std::nullopt}, {"nan", std::nullopt}, {"-100.0", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(CodeLabel::fromName(QString::fromLatin1(c.typed), {}), c.code) << c.typed;
}

} // namespace
} // namespace kivo
