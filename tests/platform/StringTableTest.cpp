/*
 * Checks the numbered program texts: lookup in the built-in English table, filling of printf-like
 * placeholders, and language files laid over the English texts. The later tests read the installed
 * translations from the source data folder and hold each against the English table, so a change to
 * an English text's number, placeholders or markers has to be carried into every translation.
 */
#include "platform/StringTable.h"

#include "TestSupport.h"

#include "platform/Languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(StringTableTest, EnglishTableHoldsEveryNumberWithItsOwnEntry)
{
    const StringTable table;
    EXPECT_EQ(table.LoadString(6), "&YES");
    EXPECT_EQ(table.LoadString(130), "Fatal registry Error, the application will be closed!");
    EXPECT_EQ(table.LoadString(315), "Some files needed by CPS are not available.\nPlease reinstall CPS.");
    // The last nine characters are compared to show that the backslash in the list is a single
    // one.
    EXPECT_EQ(table.LoadString(222).right(9), ", \\, -, '");
    EXPECT_EQ(table.LoadString(418), "You don't have permission to save %s in %s\\%s\\.\r\n"
                                     "Would you like to save it in %s\\ instead?");
    EXPECT_EQ(table.LoadString(503), "Please use the \"%s\".");
    // Two numbers may carry the same text; each still has to be found.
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
    // Arguments are taken in order and need not match the conversion's type: "%d" accepts the
    // string "-7". Width and flags count, so 42 under "%05d" gives 00042. A placeholder without an
    // argument becomes empty, and "%%" becomes one percent sign.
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
    // Format() looks the number up and fills the text in one step; the "&" inside the argument
    // comes through unchanged.
    const StringTable table;
    EXPECT_EQ(table.Format(381, {"Q5 & Q7 CPS"}),
              "CPS needs vbscript engine to start. Please install vbscript engine before re-starting the Q5 & Q7 CPS.");
}

TEST(StringTableTest, LanguageFileReplacesTextsAndKeepsEnglishForTheRest)
{
    test::TempFolder tmp;
    // The file starts with a byte order mark and mixes both line endings, a comment and a blank
    // line. In the file itself, \n and \t are two characters each and turn into a newline and a
    // tab, and a doubled backslash turns into one. The backslash before the full stop is no known
    // escape and stays.
    const QString file = tmp.write("German.strings",
        "\xEF\xBB\xBF# comment\n"
        "\n"
        "130\tSchwerer Registrierungsfehler, die Anwendung wird geschlossen!\r\n"
        "315\tDateien fehlen.\\nBitte CPS neu installieren.\n"
        "418\tPfad %s\\\\%s\\. und \\t Ende\n");
    StringTable table;
    ASSERT_TRUE(table.loadLanguageFile(file));
    EXPECT_FALSE(table.isEnglish());
    EXPECT_EQ(table.LoadString(130), "Schwerer Registrierungsfehler, die Anwendung wird geschlossen!");
    EXPECT_EQ(table.LoadString(315), "Dateien fehlen.\nBitte CPS neu installieren.");
    EXPECT_EQ(table.LoadString(418), "Pfad %s\\%s\\. und \t Ende");
    // 131 is not in the file, so the English text shows through; 5 is in neither table and gives
    // an empty string.
    EXPECT_EQ(table.LoadString(131), "Unknown Error");
    EXPECT_EQ(table.LoadString(5), "");
    table.resetToEnglish();
    EXPECT_EQ(table.LoadString(130), "Fatal registry Error, the application will be closed!");
}

TEST(StringTableTest, BrokenOrMissingLanguageFileLeavesTableUnchanged)
{
    test::TempFolder tmp;
    // The four contents fail on a missing tab, a number that is not numeric, a number too large,
    // and a number given twice. In the last, the first line is valid by itself, yet the table must
    // still be English afterwards: a file is taken whole or not at all.
    for (const QByteArray& content : {QByteArray("130 no tab\n"), QByteArray("x\ttext\n"), QByteArray("70000\tbig\n"),
                                      QByteArray("130\tone\n130\ttwo\n")}) {
        StringTable table;
        QString error;
        EXPECT_FALSE(table.loadLanguageFile(tmp.write("bad.strings", content), &error)) << content.constData();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(table.isEnglish());
    }
    StringTable table;
    EXPECT_FALSE(table.loadLanguageFile(tmp.file("absent.strings")));
    EXPECT_FALSE(table.loadLanguageFile(QString()));
}

// Parses the file directly instead of loading it into a StringTable, where the English fallback
// would hide a missing number. The checks are EXPECT because gtest's ASSERT macros work only in
// functions returning void.
QHash<int, QString> installedTable(const QString& language)
{
    QFile file(test::sourceDataDir() + "/lang/" + language + ".strings");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
    QHash<int, QString> table;
    QString error;
    EXPECT_TRUE(StringTable::parseLanguageText(QString::fromUtf8(file.readAll()), &table, &error)) << error.toStdString();
    return table;
}

QStringList installedTranslations()
{
    QStringList languages = test::installedLanguages();
    languages.removeAll("English");
    return languages;
}

// A table under any other name would never be offered or tested.
TEST(StringTableTest, EveryInstalledTableIsALanguageOfTheProgram)
{
    const QStringList files = QDir(test::sourceDataDir() + "/lang").entryList({"*.strings"}, QDir::Files);
    for (const QString& file : files)
        EXPECT_TRUE(Languages::keys().contains(QFileInfo(file).completeBaseName())) << file.toStdString();
    EXPECT_EQ(files.size(), test::installedLanguages().size());
}

// The English table is looked up by halving: a number out of order (after a merge) would not be found.
TEST(StringTableTest, EnglishTableIsInNumberOrder)
{
    const QList<int> numbers = StringTable::englishNumbers();
    // Strictly less also catches a number entered twice.
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_LT(numbers[i - 1], numbers[i]) << "after " << numbers[i - 1];
}

// Every installed translation gives every English number, fills the same placeholders in the same
// order and keeps the access-key markers, so no text falls back to English or shows a stray "%".
TEST(StringTableTest, InstalledTranslationsMatchTheEnglishTable)
{
    const QList<int> english = StringTable::englishNumbers();
    const StringTable englishTable;
    for (const QString& language : installedTranslations()) {
        SCOPED_TRACE(language.toStdString());
        const QHash<int, QString> table = installedTable(language);
        // Numbers are collected first so that one failure names all of them.
        QStringList missing, extra;
        for (int number : english)
            if (!table.contains(number))
                missing << QString::number(number);
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (!english.contains(it.key()))
                extra << QString::number(it.key());
        EXPECT_TRUE(missing.isEmpty()) << "not translated: " << missing.join(u' ').toStdString();
        EXPECT_TRUE(extra.isEmpty()) << "not in the English table: " << extra.join(u' ').toStdString();
        for (int number : english) {
            // Already reported above as missing; comparing an empty text would only add further
            // failures.
            if (!table.contains(number))
                continue;
            const QString source = englishTable.LoadString(number), text = table.value(number);
            // The order matters because arguments are filled by position: a translation that swaps
            // "%s" and "%d" would receive them the wrong way round.
            EXPECT_EQ(StringTable::Placeholders(text), StringTable::Placeholders(source)) << number;
            EXPECT_EQ(text.count(u'&'), source.count(u'&')) << number << ": " << text.toStdString();
            EXPECT_EQ(text.count(u'\t'), source.count(u'\t')) << number << ": " << text.toStdString();
            // A blank translation is accepted only where the English text is blank too.
            EXPECT_FALSE(text.trimmed().isEmpty() && !source.trimmed().isEmpty()) << number;
        }
    }
}

// Within one menu, menu bar or dialog no two texts take the same access key, in any language:
// a second one would only move the focus instead of choosing.
TEST(StringTableTest, AccessKeysAreUniqueWithinEachMenuAndDialog)
{
    // Each group lists by hand the texts shown together. A number that is not entered here is not
    // checked for clashes, so a new menu item has to be added to its group.
    const struct {
        const char* where;
        QList<int> numbers;
    } groups[] = {
        {"menu bar", {343, 344, 345, 346, 347, 348, 349}},
        {"File menu", {350, 351, 352, 353, 354, 2327, 2328, 355}},
        {"Edit menu", {1800, 1801, 356, 357, 358, 359, 360, 361, 362, 321}},
        {"View menu", {363, 364, 399}},
        {"Device menu", {365, 366, 367, 507, 2624, 2101, 2595, 2594}},
        {"Window menu", {370, 371}},
        {"Help menu", {369, 368}},
        {"help window", {2001, 2002, 2003}},
        {"scan list page", {185, 186}},
        {"cable dialog", {2627, 2626}},
        {"import dialog", {2338, 2339, 2340, 2337}},
        {"dialog buttons", {140, 141}},
    };
    // Finds the character behind the first single "&", in lower case so that "&File" and
    // "Con&figure" clash on f. In "Save && &Close" the pair is skipped and the result is c. A text
    // with no marker, or with "&" as its last character, gives a null QChar.
    const auto accessKey = [](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&')
                continue;
            if (text[i + 1] != u'&')
                return text[i + 1].toLower();
            ++i; // "&&" is a shown "&"
        }
        return QChar();
    };
    QStringList languages = installedTranslations();
    languages.prepend("English");
    for (const QString& language : languages) {
        const StringTable english;
        // For English the table stays empty, so the lookup below falls back to the built-in text
        // for each number.
        const QHash<int, QString> table = language == "English" ? QHash<int, QString>() : installedTable(language);
        for (const auto& group : groups) {
            // Starts empty for each group, as the same key may serve in two different menus.
            QHash<QChar, int> taken;
            for (int number : group.numbers) {
                const QString text = table.value(number, english.LoadString(number));
                const QChar key = accessKey(text);
                EXPECT_FALSE(key.isNull()) << language.toStdString() << " " << number << ": no access key in " << text.toStdString();
                // Without this, two texts lacking a key would also be reported as sharing one.
                if (key.isNull())
                    continue;
                EXPECT_FALSE(taken.contains(key)) << language.toStdString() << " " << group.where << ": " << number << " and "
                                                  << taken.value(key) << " both take " << QString(key).toStdString();
                taken.insert(key, number);
            }
        }
    }
}

TEST(StringTableTest, PlaceholdersAreTheConversionsInOrder)
{
    // Flags and width stay part of each entry, so "%02X" and "%X" count as different. "%%" and a
    // percent sign followed by a comma are no placeholders.
    EXPECT_EQ(StringTable::Placeholders("%s: wrote %02X, 100%% of %-5d, &, %, ."), (QStringList{"%s", "%02X", "%-5d"}));
    EXPECT_TRUE(StringTable::Placeholders("no conversions % here").isEmpty());
}

} // namespace
} // namespace kivo
