// Channel plans in the generic CSV: reading what other tools and spreadsheets write, each row through
// the installed rules of the installed templates, and the round trip of every template.

#include "TestSupport.h"
#include "plans/ChannelPlan.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileChange.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo() by argument-dependent lookup, so it must live in the namespace of
// QString. These macros open that namespace when Qt was built with one, and do nothing otherwise.
// Failed comparisons then print readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace kivo;

namespace {

const QString kHeader = QStringLiteral(
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
    "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n");
// Three models with different limits: the Display one has 19 channels and transmits only on its
// receive frequency, the Repeater one can send and receive on different frequencies and codes, and
// the Lite one has 8 channels and codes only up to 122.
const QString kDisplay = QStringLiteral("Q5 UHF Display 19 Channels.rc9");
const QString kRepeater = QStringLiteral("Q5 UHF Repeater 16 Channels.rc9");
const QString kLite = QStringLiteral("Q5 Lite UHF 8 Channels.rc9");

// The installed tree with its rules, and new profiles from its templates.
class Installation {
public:
    // The order matters: the hives of the temporary installation are passed to the application,
    // and the profile environment is then taken from the running application. The sink captures
    // this, so the object must stay where it was built.
    Installation()
    {
        AppEnvironment::Options options;
        options.machineHiveOption = install.machineHive();
        options.userHiveOption = install.userHive();
        options.sink = [this](int number, const QString&) { messages << number; };
        app = AppEnvironment::start(options);
        env = ProfileEnvironment::fromApp(*app);
        // Messages raised through the profile environment go to the same list as those of the
        // application.
        env.showMessage = options.sink;
        power = NominalPower::installed(install.installPath());
    }
    // Returns null when the template can't be opened as a new document, so callers assert the
    // pointer before they use it.
    std::unique_ptr<CKivoCPSDoc> profile(const QString& templateName)
    {
        auto doc = std::make_unique<CKivoCPSDoc>(env);
        if (!doc->OnNewDocument(install.file(QStringLiteral("profiletemplate/") + templateName)))
            return nullptr;
        return doc;
    }
    QStringList templates() const
    {
        return QDir(install.file(QStringLiteral("profiletemplate"))).entryList({QStringLiteral("*.rc9")}, QDir::Files);
    }

    // Declared first and so destroyed last: the application and the environment go before the
    // installation they were started from.
    kivo::test::TestInstallation install;
    std::unique_ptr<AppEnvironment> app;
    ProfileEnvironment env;
    NominalPower power;
    QList<int> messages;
};

// Turns the lookup's output parameter into a return value, so that lookups can be chained, as
// hertzOf() and inUse() do.
CDataItem child(const CDataItem& parent, const QString& name)
{
    CDataItem item;
    parent.GetChildByName(name, item);
    return item;
}

// The index counts from 0, while the Location column counts from 1: Location 1 is index 0 here.
CDataItem channelAt(CKivoCPSDoc& doc, int index)
{
    CDataItem ch;
    child(doc.RootItem(), QStringLiteral("channels")).GetChildByIndex(index, ch);
    return ch;
}

// Flags come out as 0 or 1, so summary() can print them beside the numbers. A value that can't be
// converted to a number reads as 0.
qlonglong value(const CDataItem& item, const char* attribute)
{
    const QVariant v = item.GetAttributeValue(QString::fromLatin1(attribute));
    return v.typeId() == QMetaType::Bool ? qlonglong(v.toBool()) : v.toLongLong();
}

// A channel doesn't hold its frequency but a position in the profile's shared frequency table.
// Comparing the hertz behind it, rather than the position, lets two profiles match even if their
// tables are ordered differently.
qlonglong hertzOf(CKivoCPSDoc& doc, qlonglong position)
{
    CDataItem entry;
    child(doc.RootItem(), QStringLiteral("frequencies")).GetChildByIndex(int(position), entry);
    return value(entry, "freq");
}

// The number of channels in use is a setting of its own. Indexes from 0 up to this number,
// exclusive, are the ones that summaries() reads.
int inUse(CKivoCPSDoc& doc) { return int(value(child(doc.RootItem(), QStringLiteral("setting")), "numberChannels")); }

// What a channel holds that a plan carries: frequencies in hertz, codes, bandwidths, powers, scan list.
QString summary(CKivoCPSDoc& doc, int index)
{
    const CDataItem ch = channelAt(doc, index);
    // Each arg() call replaces the lowest marker still left, so the calls must stay in the order
    // of %1 to %11. The expected strings in the import test repeat this format exactly; a change
    // here has to be made there too.
    return QStringLiteral("%1 rx %2 tx %3 codes %4/%5 bw %6/%7 power %8/%9 scan %10 repeater %11")
        .arg(ch.GetAttributeValue(QStringLiteral("name")).toString())
        .arg(hertzOf(doc, value(ch, "rx_freq_ndx")))
        .arg(hertzOf(doc, value(ch, "tx_freq_ndx")))
        .arg(value(ch, "rx_code"))
        .arg(value(ch, "tx_code"))
        .arg(value(ch, "rx_bw"))
        .arg(value(ch, "tx_bw"))
        .arg(value(ch, "talkaround_power"))
        .arg(value(ch, "repeater_power"))
        .arg(value(ch, "in_scanlist"))
        .arg(value(ch, "repeater"));
}

// Covers only the channels in use, so comparing two of these lists checks the number of channels
// and their contents in one step.
QStringList summaries(CKivoCPSDoc& doc)
{
    QStringList out;
    for (int i = 0; i < inUse(doc); ++i)
        out << summary(doc, i);
    return out;
}

// With the default placement the Location cell picks the channel to overwrite. Append and Replace
// are asked for by the tests that need them.
ChannelPlan::Report importText(CKivoCPSDoc& doc, const QString& text, const NominalPower& power,
                               ChannelPlan::Placement placement = ChannelPlan::AtLocation)
{
    return ChannelPlan::import(doc, ChannelPlan::parseText(text), {placement, -1}, power);
}

} // namespace

TEST(ChannelPlanTextTest, ReadsWhatToolsAndSpreadsheetsWrite)
{
    const QString plain = kHeader + QStringLiteral("# a comment line\n"
                                                   "1,\"Shop, front\",446.006250,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,6.25,,0.5W,,,,,\n"
                                                   "\n"
                                                   "2,\"Say \"\"hi\"\"\",446.01875,,0,,88.5,88.5,023,NN,023,Tone->Tone,NFM,6.25,S,2W,,,,,\n");
    const ChannelPlan::Table table = ChannelPlan::parseText(plain);
    ASSERT_TRUE(table.refusals.isEmpty()) << table.refusals.value(0).text().toStdString();
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0].line, 3);
    EXPECT_EQ(table.rows[0].cell(ChannelPlan::Name), QStringLiteral("Shop, front"));
    EXPECT_EQ(table.rows[1].line, 5);
    EXPECT_EQ(table.rows[1].cell(ChannelPlan::Name), QStringLiteral("Say \"hi\""));
    EXPECT_EQ(table.rows[1].cell(ChannelPlan::Skip), QStringLiteral("S"));

    // The same plan in other spellings. Each must give the cells and line numbers of the plain
    // text above.
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QString spreadsheet = plain;
    spreadsheet.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QStringList quotedHeader;
    for (const QString& name : ChannelPlan::columnNames())
        quotedHeader << u'"' + name + u'"';
    // Uses the trimmed header because the line ends were changed to CR LF just before, so the
    // constant with its bare line feed would no longer be found.
    spreadsheet.replace(kHeader.trimmed(), quotedHeader.join(u','));
    QString semicolons = plain;
    // The first replacement also hits the comma inside the quoted name, so the second puts it
    // back. What remains is a file separated by semicolons with a comma as ordinary text in a
    // cell.
    semicolons.replace(u',', u';').replace(QStringLiteral("\"Shop; front\""), QStringLiteral("\"Shop, front\""));
    const Case cases[] = {
        {"a spreadsheet's CRLF and quoted header", spreadsheet.toUtf8()},
        {"a BOM", QByteArray("\xEF\xBB\xBF") + plain.toUtf8()},
        {"lower-case column names", QString(plain).replace(kHeader, kHeader.toLower()).toUtf8()},
        {"semicolons", semicolons.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChannelPlan::Table other = ChannelPlan::parse(c.bytes);
        ASSERT_TRUE(other.refusals.isEmpty()) << other.refusals.value(0).text().toStdString();
        ASSERT_EQ(other.rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(other.rows[i].cells, table.rows[i].cells);
            // Equal line numbers show that CR LF counts as one line end and not as two.
            EXPECT_EQ(other.rows[i].line, table.rows[i].line);
        }
    }

    // Written back: the header, quotes where needed, CR LF, no BOM; TSV without quotes.
    const QString written = ChannelPlan::text(table.rows);
    EXPECT_TRUE(written.startsWith(kHeader.trimmed() + QStringLiteral("\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("\"Say \"\"hi\"\"\"")));
    EXPECT_EQ(ChannelPlan::parseText(written).rows[1].cells, table.rows[1].cells);
    // With false the text starts at the first row, without the header. Tabs separate the cells, so
    // the comma in the name needs no quotes.
    const QString tsv = ChannelPlan::text(table.rows, ChannelPlan::Tsv, false);
    EXPECT_TRUE(tsv.startsWith(QStringLiteral("1\tShop, front\t446.006250")));
    // Tab-separated text is read without a header here, its cells taken in the standard column
    // order. The CSV in the file-level test below is refused for lacking one.
    EXPECT_EQ(ChannelPlan::parseText(tsv, ChannelPlan::Tsv).rows[0].cells, table.rows[0].cells);
}

TEST(ChannelPlanTextTest, WhatIsWrittenReadsBackAsTheSameCells)
{
    // Each cell breaks a naive writer in its own way: a comment sign, a separator, quotes at the
    // edge or in the middle, a line break inside a cell, letters outside ASCII, the other
    // separator, and nothing at all.
    const QStringList cells = {QStringLiteral("#1"), QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("two\r\nlines"),
                               QStringLiteral("ab\"c"), QStringLiteral("Ünïcödé ✓"), QStringLiteral(";"), QString()};
    QList<ChannelPlan::Row> rows;
    for (const QString& cell : cells) {
        // The other cells hold x, so the row with the empty cell is still not a blank line, which
        // the reader would skip. The line number 0 is only a filler and isn't compared.
        ChannelPlan::Row row{0, QStringList(ChannelPlan::ColumnCount, QStringLiteral("x"))};
        row.cells[ChannelPlan::Location] = cell; // the first cell of a line, where a comment would start
        row.cells[ChannelPlan::Name] = cell;
        rows << row;
    }
    const ChannelPlan::Table back = ChannelPlan::parse(ChannelPlan::write(rows));
    ASSERT_TRUE(back.refusals.isEmpty()) << back.refusals.value(0).text().toStdString();
    // Checked before the cells: a #1 read as a comment would lose a row, and a line break taken as
    // the end of a row would add one.
    ASSERT_EQ(back.rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back.rows[i].cells, rows[i].cells) << i;
}

TEST(ChannelPlanTextTest, FileLevelProblemsNameTheirLine)
{
    struct Case {
        QString text;
        int line;
        const char* reason;
    };
    // The line named is where the trouble starts. A missing header is reported at the first line
    // that isn't a comment, here 2. An open quote swallows the rest of the file but is reported
    // where it began, also 2. A file without rows has no line to blame and gets 0.
    const Case cases[] = {
        {QStringLiteral("# only\n1,A,446.00625\n"), 2, "must name the columns"},
        {kHeader + QStringLiteral("1,\"open,446.00625\n2,B,446.01875\n"), 2, "line 2: the quoted field that starts here does not end"},
        {QStringLiteral("# nothing\n"), 0, "no rows"},
    };
    for (const Case& c : cases) {
        const ChannelPlan::Table t = ChannelPlan::parseText(c.text);
        ASSERT_FALSE(t.refusals.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(t.refusals[0].line, c.line);
        EXPECT_TRUE(t.refusals[0].text().contains(QLatin1String(c.reason))) << t.refusals[0].text().toStdString();
    }
}

// Each row alone into channel 1 of a new profile: what the channel holds then, or the refusal.
TEST(ChannelPlanImportTest, EveryToneModeDuplexModeSkipAndPowerThroughTheRules)
{
    Installation inst;
    struct Case {
        const char* what;
        QString templateName;
        QString row;      // the cells after Location
        QString expected; // summary of channel 1, or the refusal's text
    };
    // Display UHF: 457.525 and 457.55 MHz allow both bandwidths and powers; 1 W low, 4 W high.
    const QString d = kDisplay;
    const QString r = kRepeater;
    // Codes, bandwidths and powers are pairs. TSQL takes cToneFreq for both codes, so 100.0 gives
    // 12/12 and the 88.5 beside it is ignored. With minus the transmit frequency is receive less
    // offset: 455.05 - 5 = 450.05 MHz; with split the Offset cell is the transmit frequency
    // itself. Cross Tone->DTCS sends tone 100.0 (12) and listens for DTCS 023 (39), hence 39/12.
    // The bad frequency has a letter O among its digits.
    const Case cases[] = {
        {"no tone", d, "A,457.525000,,0,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,1.0W", "A rx 457525000 tx 457525000 codes 0/0 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"TSQL, FM, high power, skipped", d, "b,457.55,,0,TSQL,88.5,100.0,023,NN,023,,FM,,S,4W", "b rx 457550000 tx 457550000 codes 12/12 bw 1/1 power 1/1 scan 0 repeater 0"},
        {"DTCS normal", d, "C,457.525,,,DTCS,,,023,NN,,,NFM,,,", "C rx 457525000 tx 457525000 codes 39/39 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"DTCS inverted", d, "C,457.525,,,DTCS,,,754,RR,,,NFM,,,", "C rx 457525000 tx 457525000 codes 212/212 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"69.3 Hz, bare watts, kHz", d, "C,457525 kHz,,,TSQL,,69.3,,,,,NFM,,,1", "C rx 457525000 tx 457525000 codes 122/122 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"a new frequency gets an entry", d, "NEW,462.1,,,,,,,,,,NFM,,,5W", "NEW rx 462100000 tx 462100000 codes 0/0 bw 0/0 power 1/1 scan 1 repeater 0"},
        {"a tone outside the table takes a free slot", d, "X,457.525,,,TSQL,,123.4,,,,,NFM,,,", "X rx 457525000 tx 457525000 codes 124/124 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"a customized DPL slot", d, "X,457.525,,,DTCS,,,017,NN,,,NFM,,,", "X rx 457525000 tx 457525000 codes 214/214 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"lower-case name", d, "shop one,457.525,,,,,,,,,,NFM,,,", "SHOP ONE rx 457525000 tx 457525000 codes 0/0 bw 0/0 power 0/0 scan 1 repeater 0"},
        {"repeater minus", r, "RPT,455.050000,-,5.000000,TSQL,88.5,100.0,,,,,NFM,,,25W", "RPT rx 455050000 tx 450050000 codes 12/12 bw 0/0 power 1/1 scan 0 repeater 1"},
        {"repeater plus, cross tone to DTCS", r, "RPT,450.05,+,5,Cross,100.0,,,,023,Tone->DTCS,NFM,,S,5W", "RPT rx 450050000 tx 455050000 codes 39/12 bw 0/0 power 0/0 scan 0 repeater 1"},
        {"repeater split, transmit tone only", r, "RPT,455.1,split,450.1,Tone,67.0,,,,,,NFM,,S,", "RPT rx 455100000 tx 450100000 codes 0/1 bw 0/0 power 1/1 scan 0 repeater 1"},
        {"repeater DTCS->, receive open", r, "RPT,455.1,split,450.1,Cross,,,065,RN,,DTCS->,NFM,,S,", "RPT rx 455100000 tx 450100000 codes 0/139 bw 0/0 power 1/1 scan 0 repeater 1"},
        {"repeater simplex is talkaround", r, "TA,455.1,,,,,,,,,,NFM,,S,", "TA rx 455100000 tx 455100000 codes 0/0 bw 0/0 power 1/1 scan 0 repeater 0"},

        {"duplex on a model without repeater", d, "A,457.525,+,5,,,,,,,,NFM,,,", "line 2: Duplex: this model transmits on its receive frequency"},
        {"split on a model without repeater", d, "A,457.525,split,457.55,,,,,,,,NFM,,,", "line 2: Duplex: this model transmits on its receive frequency"},
        {"transmit tone only without repeater", d, "A,457.525,,,Tone,100.0,,,,,,NFM,,,", "line 2: Tone: this model transmits with its receive code"},
        {"cross without repeater", d, "A,457.525,,,Cross,100.0,67.0,,,,Tone->Tone,NFM,,,", "line 2: Tone: this model transmits with its receive code"},
        {"DTCS polarities that differ without repeater", d, "A,457.525,,,DTCS,,,023,NR,,,NFM,,,", "line 2: Tone: this model transmits with its receive code"},
        {"duplex off", r, "A,455.1,off,0,,,,,,,,NFM,,,", "line 2: Duplex: these radios cannot keep a channel from transmitting"},
        {"reverse tone squelch", d, "A,457.525,,,TSQL-R,,100.0,,,,,NFM,,,", "line 2: Tone: TSQL-R is a reverse squelch"},
        {"DTCS-R", d, "A,457.525,,,DTCS-R,,,023,NN,,,NFM,,,", "line 2: Tone: DTCS-R is a reverse squelch"},
        {"unknown tone mode", d, "A,457.525,,,CTCSS,,,,,,,NFM,,,", "line 2: Tone: \"CTCSS\" is no tone mode"},
        {"unknown cross mode", r, "A,455.1,split,450.1,Cross,,,,,,Tone=>DTCS,NFM,,,", "line 2: CrossMode: \"Tone=>DTCS\" is no cross mode"},
        {"bad tone", d, "A,457.525,,,TSQL,,abc,,,,,NFM,,,", "line 2: cToneFreq: \"abc\" is no tone"},
        {"bad DTCS code", d, "A,457.525,,,DTCS,,,089,NN,,,NFM,,,", "line 2: DtcsCode: \"089\" is no DTCS code"},
        {"bad polarity", d, "A,457.525,,,DTCS,,,023,NX,,,NFM,,,", "line 2: DtcsPolarity: \"NX\" is no polarity"},
        {"inverted customized code", d, "A,457.525,,,DTCS,,,017,RR,,,NFM,,,", "line 2: DtcsCode: DTCS 017 has no inverted form"},
        {"AM", d, "A,457.525,,,,,,,,,,AM,,,", "line 2: Mode: \"AM\" is no mode of these radios"},
        {"bad skip", d, "A,457.525,,,,,,,,,,NFM,,X,", "line 2: Skip: \"X\" is no skip value"},
        {"bad power", d, "A,457.525,,,,,,,,,,NFM,,,lots", "line 2: Power: \"lots\" is no power in watts"},
        {"bad frequency", d, "A,446.0O625,,,,,,,,,,NFM,,,", "line 2: Frequency: \"446.0O625\" is no frequency in MHz"},
        {"out of band, the rule's words", d, "A,146.52,,,,,,,,,,NFM,,,", "line 2: Frequency: Invalid frequency: This frequency is not supported by this radio."},
        {"a bandwidth the entry does not allow", d, "A,446.00625,,,,,,,,,,FM,,,", "line 2: Mode: Invalid Bandwidth selection."},
        {"high power on a low-power-only entry", d, "A,446.00625,,,,,,,,,,NFM,,,4W", "line 2: Power: Invalid Power level selection."},
        {"a name another channel holds", d, "CHAN 2,457.525,,,,,,,,,,NFM,,,", "line 2: Name: A similar name already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new profile for each case, so that a frequency entry or customized slot taken by one
        // row can't change the result of the next.
        auto doc = inst.profile(c.templateName);
        ASSERT_TRUE(doc);
        const QStringList before = summaries(*doc);
        // Location, the 15 cells of the case and five empty ones make up the 21 columns.
        const ChannelPlan::Report report = importText(*doc, kHeader + QStringLiteral("1,") + c.row + QStringLiteral(",,,,,\n"), inst.power);
        ASSERT_EQ(report.rows.size(), 1);
        // The expected text itself selects the branch: one that starts with "line " is a refusal,
        // anything else is the summary of channel 1.
        if (c.expected.startsWith(QLatin1String("line "))) {
            ASSERT_EQ(report.refused(), 1);
            // Only the start is compared, so a case may give just the first part of a longer
            // message.
            EXPECT_TRUE(report.refusals()[0].text().startsWith(c.expected)) << report.refusals()[0].text().toStdString();
            // Looks at all channels in use, not only channel 1, since a row could fail at a late
            // cell after earlier ones were already set.
            EXPECT_EQ(summaries(*doc), before) << "a refused row leaves nothing behind";
            EXPECT_EQ(report.outcome.result, EditOutcome::Unchanged);
        } else {
            ASSERT_EQ(report.refused(), 0) << report.refusals().value(0).text().toStdString();
            // Index 0 is channel 1, the one that the Location cell names.
            EXPECT_EQ(summary(*doc, 0), c.expected);
        }
    }
}

TEST(ChannelPlanImportTest, RefusesRowsAloneAndSaysWhatItChanged)
{
    Installation inst;
    auto doc = inst.profile(kLite); // 8 channels, codes up to 122
    ASSERT_TRUE(doc);
    const QString text = kHeader + QStringLiteral(
                                       "1,Gate Ünit long name,446.00625,,,,,,,,,NFM,,,,,,,,,\n"
                                       "2,B,446.01875,,,DTCS,,,023,RR,,,NFM,,,,,,,,\n" // inverted codes: beyond 122
                                       "3,C,446.03125,,,TSQL,,123.4,,,,NFM,,,,,,,,,\n" // no customized slots below 124
                                       "1,D,446.04375,,,,,,,,,NFM,,,,,,,,,\n"
                                       "9,E,446.05625,,,,,,,,,NFM,,,,,,,,,\n");
    const ChannelPlan::Report report = importText(*doc, text, inst.power);
    ASSERT_EQ(report.rows.size(), 5);
    EXPECT_EQ(report.taken(), 1);
    EXPECT_EQ(report.refused(), 4);
    QStringList lines;
    for (const ChannelPlan::Note& n : report.refusals())
        lines << n.text();
    // The whole list is compared, so the refusals must also come in file order and with exactly
    // these words.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("line 3: DtcsCode: this model has codes up to 122; this needs code 130"),
                                  QStringLiteral("line 4: cToneFreq: 123.4 Hz is no standard tone and no customized PL slot is free"),
                                  QStringLiteral("line 5: Location: channel 1 was already set by line 2"),
                                  QStringLiteral("line 6: Location: this model holds 8 channels")}));
    // A name that had to be altered is a warning, not a refusal: it is put in capitals, Ü becomes
    // U, and the rest is cut after 8 characters, which leaves GATE UNI.
    ASSERT_EQ(report.warnings().size(), 1);
    EXPECT_EQ(report.warnings()[0].text(), QStringLiteral("line 2: Name: \"Gate Ünit long name\" became \"GATE UNI\" in the radio's characters"));
    EXPECT_EQ(report.rows[0].status, ChannelPlan::RowResult::Changed);
    // The report keeps the row as it was and as it became, so a change can be shown without
    // reading the profile again.
    EXPECT_EQ(report.rows[0].before.cell(ChannelPlan::Name), QStringLiteral("CHAN 1"));
    EXPECT_EQ(report.rows[0].after.cell(ChannelPlan::Name), QStringLiteral("GATE UNI"));
    EXPECT_EQ(report.summary(), QStringLiteral("1 of 5 rows imported, 4 refused."));

    // One undo step puts back everything, one redo all of it.
    ASSERT_TRUE(report.outcome.accepted());
    // Taken before the undo, so the redo can be compared with what the import really left.
    const QString imported = summary(*doc, 0);
    report.outcome.change.revert(doc->RootItem());
    // The space after the 1 is part of the check; without it CHAN 10 to CHAN 19 would match as
    // well.
    EXPECT_TRUE(summary(*doc, 0).startsWith(QLatin1String("CHAN 1 ")));
    report.outcome.change.reapply(doc->RootItem());
    EXPECT_EQ(summary(*doc, 0), imported);
}

TEST(ChannelPlanImportTest, AppendAndReplaceAndTheTableFilling)
{
    Installation inst;
    auto doc = inst.profile(kDisplay); // 6 of 19 channels in use, 14 of 99 entries
    ASSERT_TRUE(doc);
    QString rows;
    // The frequencies rise by 12.5 kHz from 450 MHz: i = 1 gives 450.012500, i = 14 gives
    // 450.175000. They are computed in whole hertz and divided only at the end, so no rounding
    // error builds up.
    for (int i = 0; i < 15; ++i)
        rows += QStringLiteral("%1,N%1,%2,,,,,,,,,NFM,,,,,,,,,\n").arg(i + 1).arg(QString::number((450000000 + i * 12500) / 1e6, 'f', 6));
    ChannelPlan::Report appended = importText(*doc, kHeader + rows, inst.power, ChannelPlan::Append);
    EXPECT_EQ(appended.taken(), 13);
    EXPECT_EQ(inUse(*doc), 19);
    EXPECT_EQ(appended.refusals().value(0).text(), QStringLiteral("line 15: Location: this model holds 19 channels"));

    // Replace: the file's rows are the channels, names that trade places included.
    const QString swap = kHeader + QStringLiteral("1,N2,457.525,,,,,,,,,NFM,,,,,,,,,\n2,N1,457.55,,,,,,,,,NFM,,,,,,,,,\n");
    const ChannelPlan::Report replaced = importText(*doc, swap, inst.power, ChannelPlan::Replace);
    // Both names are still held by channels appended above when the import starts. The rule
    // against duplicate names must therefore not count channels that this import replaces or
    // removes.
    EXPECT_EQ(replaced.refused(), 0) << replaced.refusals().value(0).text().toStdString();
    EXPECT_EQ(inUse(*doc), 2);
    // 19 channels were in use and 2 remain, so the report lists 17 as removed.
    EXPECT_EQ(replaced.removed.size(), 17);
    EXPECT_TRUE(summary(*doc, 0).startsWith(QLatin1String("N2 rx 457525000")));
    EXPECT_TRUE(summary(*doc, 1).startsWith(QLatin1String("N1 rx 457550000")));

    // A file with no good row changes nothing, in any mode.
    const QStringList before = summaries(*doc);
    // 1.0 MHz is outside the band, so the only row is refused. Replace must then not clear the
    // profile for a plan that brings nothing.
    const ChannelPlan::Report none =
        importText(*doc, kHeader + QStringLiteral("1,X,1.0,,,,,,,,,NFM,,,,,,,,,\n"), inst.power, ChannelPlan::Replace);
    EXPECT_EQ(none.taken(), 0);
    EXPECT_EQ(none.outcome.result, EditOutcome::Unchanged);
    EXPECT_EQ(summaries(*doc), before);
}

// Export, then import with replace into a new profile of the same template: the same channels.
TEST(ChannelPlanRoundTripTest, EveryTemplateGivesBackItsChannels)
{
    Installation inst;
    const QStringList templates = inst.templates();
    // Without this check an empty template folder would let the test pass without comparing
    // anything.
    ASSERT_FALSE(templates.isEmpty());
    // Every template also with channels that use the plan's range: codes of each kind, bandwidths,
    // powers and the scan list, as far as each model takes them.
    const QString varied = kHeader + QStringLiteral(
                                         "1,TSQL,%1,,,TSQL,,100.0,,,,NFM,,S,HIGH,,,,,,\n"
                                         "2,DTCSR,%2,,,DTCS,,,754,RR,,,NFM,,,low,,,,,\n"
                                         "3,CUSTOM,%1,,,TSQL,,123.4,,,,NFM,,,,,,,,,\n"
                                         "4,OCTAL,%2,,,DTCS,,,017,NN,,,NFM,,,,,,,,\n");
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        // Each template runs twice, first as installed and then with the varied rows imported on
        // top.
        for (const bool vary : {false, true}) {
            auto source = inst.profile(name);
            ASSERT_TRUE(source);
            if (vary) {
                // The frequencies come from the model's own first two channels, so they suit its
                // band whatever the template. They replace %1 and %2 in the rows above.
                const QString f0 = ChannelPlan(source->RootItem(), inst.power).rows({0})[0].cell(ChannelPlan::Frequency);
                const QString f1 = ChannelPlan(source->RootItem(), inst.power).rows({1})[0].cell(ChannelPlan::Frequency);
                importText(*source, varied.arg(f0, f1), inst.power); // what a model refuses stays as it was
            }
            // The plan is taken after the variation and passes through bytes, so writing and
            // parsing are part of the round trip as well.
            const QByteArray csv = ChannelPlan::write(ChannelPlan(source->RootItem(), inst.power).rows());
            // The target starts from the untouched template, so in the varied run any difference
            // it ends up with can only have come through the file.
            auto target = inst.profile(name);
            ASSERT_TRUE(target);
            const ChannelPlan::Report report = ChannelPlan::import(*target, ChannelPlan::parse(csv), {ChannelPlan::Replace, -1}, inst.power);
            // The source already keeps the model's rules, so no row that it writes may be refused
            // when it is read back.
            EXPECT_EQ(report.refused(), 0) << report.refusals().value(0).text().toStdString();
            if (!vary) { // a varied one may take customized slots, which says so
                EXPECT_TRUE(report.warnings().isEmpty()) << report.warnings().value(0).text().toStdString();
            }
            // Compared through summaries, so the channels must match in number, order and
            // contents. On a failure the file in between is printed, which tells a wrong export
            // from a wrong import.
            EXPECT_EQ(summaries(*target), summaries(*source)) << csv.toStdString();
        }
    }
}
