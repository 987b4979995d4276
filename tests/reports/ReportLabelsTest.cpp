/*
 * Checks the tables that replace the "$#" keys of the report templates, and the names of the
 * report files. Replacement runs through a table in order, so the order of keys is as much a part
 * of the result as the texts. Language files loaded from a temporary folder override single
 * strings by number, while the others keep their English text.
 */
#include "reports/ReportLabels.h"

#include "platform/StringTable.h"
#include "reports/ReportFileNames.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

// A key that begins a later key would eat the later one's start.
void expectLongerKeysFirst(const ReportLabels::Table& table)
{
    // With "$#15" ahead of "$#15 min", the text "$#15 min" would turn into "15 min min". A key
    // listed twice fails here as well.
    for (int i = 0; i < table.size(); ++i)
        for (int j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[j].first.startsWith(table[i].first)) << table[i].first.toStdString() << " before "
                                                                    << table[j].first.toStdString();
}

// Looks a key up and returns a visible mark when it is missing, so an absent key is not mistaken
// for an empty text.
QString replacement(const ReportLabels::Table& table, const QString& key)
{
    for (const auto& [k, text] : table)
        if (k == key)
            return text;
    return "(absent)";
}

TEST(ReportLabelsTest, DetailedTableOrderAndFormattedKeys)
{
    const StringTable english;
    const auto table = ReportLabels::detailed(english, ",");
    EXPECT_EQ(table.size(), 127);
    expectLongerKeysFirst(table);
    EXPECT_EQ(replacement(table, "$#User selectable with 12.5 KHz as default"), "User selectable with 12,5 KHz as default");
    EXPECT_EQ(replacement(table, "$#12.5KHz"), "12,5 KHz");
    EXPECT_EQ(replacement(table, "$#25 KHz only"), "25 KHz only");
    EXPECT_EQ(replacement(table, "$#Prog 1 (URB)"), "Button A");
    EXPECT_EQ(replacement(table, "$#15"), "15 min");

    // Pairs a long key with a shorter one that begins it, to show on real text that both come out
    // whole.
    QString text = "$#Disable Channel|$#Disable|$#Preset 1 Channel|$#Preset 1|$#15 min|$#15|$#12.5KHz";
    ReportLabels::apply(text, table);
    EXPECT_EQ(text, "Disable Channel|Disable|Preset 1 Channel|Preset 1|15 min|15 min|12,5 KHz");
}

TEST(ReportLabelsTest, HandoutTableDefaultsFirst)
{
    StringTable german;
    test::TempFolder tmp;
    // Just two strings are translated, which is why "Vento Series" and "Call Tone" stay English
    // below.
    ASSERT_TRUE(german.loadLanguageFile(tmp.write("de.strings", "459\t(Standard)\n416\tMithören\n")));
    const auto table = ReportLabels::handout(german);
    EXPECT_EQ(table.size(), 14 + 31 + 1); // with the default mark of features named by the button list
    expectLongerKeysFirst(table);
    // If "$#Monitor" were replaced first, the English "(default)" would remain behind the German
    // word.
    QString text = "$#Monitor (default)/$#Monitor/$#Vento/$#Call Tone";
    ReportLabels::apply(text, table);
    EXPECT_EQ(text, QString::fromUtf8("Mithören (Standard)/Mithören/Vento Series/Call Tone"));
    // the tables are separate: the detailed report's keys stay untouched by the handout's
    EXPECT_EQ(replacement(table, "$#Detailed Report"), "(absent)");
}

// A translated file name is used if the code page suits the language; otherwise the English one
// stands in. Polish gets its own names on 1250 but not on 1252.
TEST(ReportFileNamesTest, LanguageAndCodePage)
{
    StringTable polish;
    test::TempFolder tmp;
    ASSERT_TRUE(polish.loadLanguageFile(
        tmp.write("pl.strings", "322\tRaport szczegółowy\n323\tUlotka: klient/sprzedawca\n")));
    EXPECT_EQ(ReportFileNames::detailed("Polish", 1252, polish), "Detailed Report.htm");
    EXPECT_EQ(ReportFileNames::handout("Polish", 1252, polish), "Customer Handout.htm");
    EXPECT_EQ(ReportFileNames::detailed("Polish", 1250, polish), QString::fromUtf8("Raport szczegółowy.htm"));
    // Colon and slash each become a blank. The colon already had one after it, hence the two
    // blanks.
    EXPECT_EQ(ReportFileNames::handout("Polish", 1250, polish), "Ulotka  klient sprzedawca.htm");

    // English passes even on a foreign code page, while an empty or unknown language never does in
    // these cases.
    const std::tuple<const char*, int, bool> rules[] = {
        {"English", 1251, true}, {"German", 1252, true}, {"CaFrench", 1252, true}, {"German", 1250, false},
        {"Russian", 1251, true}, {"Russian", 1252, false}, {"Chinese", 1252, false}, {"", 1252, false},
        {"Klingon", 1252, false}};
    for (const auto& [key, page, allowed] : rules)
        EXPECT_EQ(ReportFileNames::localisedNamesAllowed(key, page), allowed) << key << " " << page;
    StringTable odd;
    // The file holds two backslashes and the name gets a single blank for them, so the pair is
    // read as one escaped character.
    ASSERT_TRUE(odd.loadLanguageFile(tmp.write("odd.strings", "322\ta\\\\b*c?d\"e<f>g|h\n")));
    EXPECT_EQ(ReportFileNames::detailed("German", 1252, odd), "a b c d e f g h.htm");
}

} // namespace
} // namespace kivo
