#include "platform/StringTable.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(StringTableTest, EnglishTableHoldsEveryNumberWithItsOwnEntry)
{
    const StringTable table;
    EXPECT_EQ(table.LoadString(6), "&YES");
    EXPECT_EQ(table.LoadString(130), "Fatal registry Error, the application will be closed!");
    EXPECT_EQ(table.LoadString(315), "Some files needed by CPS are not available.\nPlease reinstall CPS.");
    EXPECT_EQ(table.LoadString(222).right(9), ", \\, -, '");
    EXPECT_EQ(table.LoadString(418), "You don't have permission to save %s in %s\\%s\\.\r\n"
                                     "Would you like to save it in %s\\ instead?");
    EXPECT_EQ(table.LoadString(503), "Please use the \"%s\".");
    EXPECT_EQ(table.LoadString(504), table.LoadString(503));
    EXPECT_EQ(table.LoadString(32776), "Read from the radio\nRead");
    EXPECT_EQ(table.LoadString(57345), "For help, press F1");
    // same text, separate numbers
    EXPECT_EQ(table.LoadString(158), "Buttons");
    EXPECT_EQ(table.LoadString(168), "Buttons");
    // absent numbers
    for (int n : {0, 5, 127, 276, 463, 516, 545, 32775, 65535})
        EXPECT_EQ(table.LoadString(n), "") << n;
}

TEST(StringTableTest, FormattingFillsEveryPlaceholder)
{
    struct Case {
        QString text;
        QList<FormatArg> args;
        QString expected;
    };
    const QList<Case> cases = {
        {"There are %d USB connections.", {2}, "There are 2 USB connections."},
        {"Error (%d).", {"-7"}, "Error (-7)."},
        {"%s KHz only", {"12.5"}, "12.5 KHz only"},
        {"%lu bytes, %c, %05d, %-3s|, %x", {4096ul, QChar('P'), 42, "a", 255}, "4096 bytes, P, 00042, a  |, ff"},
        {"%s\\%s\\. 100%%", {"C:", "dir"}, "C:\\dir\\. 100%"},
        {"no args: %s and %d.", {}, "no args:  and ."},             // placeholders never shown raw
        {"A-Z, ?, &, %, ., +", {}, "A-Z, ?, &, %, ., +"},           // a "%" that is no conversion
        {"end %", {}, "end %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringTable::FormatText(c.text, c.args), c.expected) << c.text.toStdString();
    const StringTable table;
    EXPECT_EQ(table.Format(381, {"Q5 & Q7 CPS"}),
              "CPS needs vbscript engine to start. Please install vbscript engine before re-starting the Q5 & Q7 CPS.");
}

TEST(StringTableTest, LanguageFileReplacesTextsAndKeepsEnglishForTheRest)
{
    test::TempFolder tmp;
    const QString file = tmp.write("German.strings",
        "\xEF\xBB\xBF# comment\n"
        "\n"
        "130\tSchwerer Registrierungsfehler, die Anwendung wird geschlossen!\r\n"
        "315\tDateien fehlen.\\nBitte CPS neu installieren.\n"
        "418\tPfad %s\\\\%s\\. und \\t Ende\n");
    StringTable table;
    ASSERT_TRUE(table.LoadLanguageFile(file));
    EXPECT_FALSE(table.IsEnglish());
    EXPECT_EQ(table.LoadString(130), "Schwerer Registrierungsfehler, die Anwendung wird geschlossen!");
    EXPECT_EQ(table.LoadString(315), "Dateien fehlen.\nBitte CPS neu installieren.");
    EXPECT_EQ(table.LoadString(418), "Pfad %s\\%s\\. und \t Ende");
    EXPECT_EQ(table.LoadString(131), "Unknown Error");
    EXPECT_EQ(table.LoadString(5), "");
    table.ResetToEnglish();
    EXPECT_EQ(table.LoadString(130), "Fatal registry Error, the application will be closed!");
}

TEST(StringTableTest, BrokenOrMissingLanguageFileLeavesTableUnchanged)
{
    test::TempFolder tmp;
    for (const QByteArray& content : {QByteArray("130 no tab\n"), QByteArray("x\ttext\n"), QByteArray("70000\tbig\n"),
                                      QByteArray("130\tone\n130\ttwo\n")}) {
        StringTable table;
        QString error;
        EXPECT_FALSE(table.LoadLanguageFile(tmp.write("bad.strings", content), &error)) << content.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(table.IsEnglish());
    }
    StringTable table;
    EXPECT_FALSE(table.LoadLanguageFile(tmp.file("absent.strings")));
    EXPECT_FALSE(table.LoadLanguageFile(QString()));
}

TEST(StringTableTest, InstalledGermanFileLoads)
{
    StringTable table;
    QString error;
    ASSERT_TRUE(table.LoadLanguageFile(test::sourceDataDir() + "/lang/German.strings", &error)) << error.toStdString();
    EXPECT_NE(table.LoadString(130), StringTable().LoadString(130));
    EXPECT_EQ(table.LoadString(57344), "Kivo CPS");
}

} // namespace
} // namespace kivo
