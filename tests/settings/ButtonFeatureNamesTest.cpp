#include "TestSupport.h"
#include "settings/ButtonFeatureNames.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(ButtonFeatureNames, NamesOfTheButtonListShowInTheLanguageOnlyWhenTheyMatchExactly)
{
    test::TempFolder tmp;
    StringTable strings;
    ASSERT_TRUE(strings.loadLanguageFile(tmp.write("Lang.strings", "416\tMithören\n2050\tSprachsteuerung (VOX)\n2053\tAkkuladung\n")));
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Monitor", "Mithören"},                 // the design's own numbers
        {"VOX", "Sprachsteuerung (VOX)"},        // the project's numbers
        {"Battery Level", "Akkuladung"},
        {"Keypad Lock", "Keypad Lock"},          // a number the language does not translate keeps English
        {"vox", "vox"},                          // not the file's spelling: left as written
        {"Scramble Code", "Scramble Code"},      // longer than a translated name
        {"Nuisance", "Nuisance"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonFeatureNames::shown(QString::fromUtf8(c.name), strings).toStdString(), c.shown) << c.name;
    EXPECT_EQ(ButtonFeatureNames::numberOf(QStringLiteral("Channel Announcement")), 2052);
    EXPECT_EQ(ButtonFeatureNames::numberOf(QStringLiteral("Call Tone")), 207);
    EXPECT_EQ(ButtonFeatureNames::numberOf(QStringLiteral("Feature")), 0);
}
