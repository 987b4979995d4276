// The units a dealer types and reads: MHz, tone and code names, option and feature names, counts
// from 1, in edit, show --table, show --json and diff alike.

#include "CliRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// gtest prints QStrings as text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kivo::test {
namespace {

const QString kTemplate = QStringLiteral("Q5 UHF Display 19 Channels");

class ProfileUnitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = folder.file("base.rc9");
        ASSERT_EQ(run({"new", kTemplate, "-o", base}).code, 0);
    }
    CliRun run(const QStringList& args) const { return runCli(install, args); }
    CliRun edit(const QString& out, const QStringList& ops) const { return run(QStringList{"edit", base, "-o", out} + ops); }
    static QStringList lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

    TestInstallation install;
    TempFolder folder;
    QString base;
};

} // namespace

// Each value typed in the units people use is stored as the profile keeps it, and every way of
// reading it back (the line edit prints, show --table, show --json) says it the same way.
TEST_F(ProfileUnitsTest, EditTakesAndShowPrintsTheUnitsPeopleUse)
{
    struct Case {
        QString op;         // the --set
        QString said;       // the line edit prints
        QString tableRow;   // a row of show --table, blanks squeezed
        QString jsonPath;   // object/index/field of show --json
        QJsonValue json;
    };
    const Case cases[] = {
        {"channel[1]@rx_code=79.7", "channel 1 \"CHAN 1\" rx_code: none → 79.7", {}, "channels/0/rx_code", "79.7"},
        {"channel[CHAN 2]@rx_code=D023N", "channel 2 \"CHAN 2\" rx_code: none → D023N", {}, "channels/1/rx_code", "D023N"},
        {"channel[3]@rx_code=D023I", "channel 3 \"CHAN 3\" rx_code: none → D023I", {}, "channels/2/rx_code", "D023I"},
        {"channel[4]@rx_code=124", "channel 4 \"CHAN 4\" rx_code: none → CPL1 (67.0)", {}, "channels/3/rx_code", "CPL1"},
        {"channel[5]@rx_freq_ndx=457.575", "channel 5 \"CHAN 5\" rx_freq_ndx: 5 (446.056250) → 11 (457.575000)",
         "5 CHAN 5 457.575000", "channels/4/rx_freq_ndx", 11},
        {"frequency[1]@freq=446.1", "frequency 1 freq: 446.006250 → 446.100000", "1 446.100000 12.5 low on",
         "frequencies/0/freq", 446.1},
        {"frequency[2]@freq=446118750", "frequency 2 freq: 446.018750 → 446.118750", {}, "frequencies/1/freq", 446.11875},
        {"frequency[3]@bandwidth=25/12.5", "frequency 3 bandwidth: 12.5 → 25/12.5", {}, "frequencies/2/bandwidth", "25/12.5"},
        {"frequency[4]@power_level=high", "frequency 4 power_level: low → high", {}, "frequencies/3/power_level", "high"},
        {"frequency[5]@compander_lle_mode=off", "frequency 5 compander_lle_mode: on → off", "5 446.056250 12.5 low off",
         "frequencies/4/compander_lle_mode", "off"},
        {"setting@lower_right_but=vox", "setting lower_right_but: Backlight → VOX", "lower_right_but VOX",
         "setting/lower_right_but", "VOX"},
        {"setting@keypadBeep=off", "setting keypadBeep: on → off", "keypadBeep off", "setting/keypadBeep", false},
        {"setting@PLcode125=88.8", "setting PLcode125: 71.9 → 88.8", "PLcode125 88.8", "setting/PLcode125", "88.8"},
        {"setting@PLcode214=D027", "setting PLcode214: 023 → 027", "PLcode214 027", "setting/PLcode214", "027"},
        {"preset[2]@channel=CHAN 3", "preset 2 channel: 2 (CHAN 2) → 3 (CHAN 3)", "preset 2 channel 3 (CHAN 3)",
         "setting/preset/1/channel", 3},
    };
    QStringList ops;
    for (const Case& c : cases)
        ops << "--set" << c.op;
    const QString out = folder.file("units.rc9");
    const CliRun edited = run(QStringList{"edit", base, "-o", out, "--yes"} + ops);
    ASSERT_EQ(edited.code, 0) << edited.err.toStdString();
    const QStringList said = lines(edited.out);
    EXPECT_TRUE(said.last().startsWith("Saved " + out + " (")) << said.last().toStdString();

    const CliRun table = run({"show", out, "--table"});
    ASSERT_EQ(table.code, 0) << table.err.toStdString();
    QStringList rows;
    for (const QString& line : lines(table.out))
        rows << line.simplified();
    const CliRun json = run({"show", out, "--json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.toStdString());
        EXPECT_TRUE(said.contains(c.said)) << edited.out.toStdString();
        if (!c.tableRow.isEmpty()) {
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& r) { return r.startsWith(c.tableRow); }))
                << table.out.toStdString();
        }
        QJsonValue v = object;
        for (const QString& step : c.jsonPath.split(u'/'))
            v = v.isArray() ? v.toArray().at(step.toInt()) : v.toObject().value(step);
        EXPECT_EQ(v, c.json) << c.jsonPath.toStdString();
    }
    // what show prints, edit takes back: the saved file holds what was set
    const CliRun again = run({"edit", out, "-o", folder.file("again.rc9"), "--set", "channel[1]@rx_code=79.7"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(again.out.trimmed(), "Saved " + folder.file("again.rc9") + " (changes: 0).");
}

// A value the saved file will not hold is a warning per field; --strict then saves nothing.
TEST_F(ProfileUnitsTest, EditWarnsWhenTheSavedFileHoldsAnotherValue)
{
    const QString out = folder.file("tx.rc9");
    const QStringList ops = {"--set", "channel[1]@tx_code=79.7", "--set", "channel[1]@name=DOCK"};
    const CliRun warned = edit(out, ops);
    EXPECT_EQ(warned.code, 0) << warned.err.toStdString();
    EXPECT_EQ(warned.err.trimmed(), "Warning: channel 1 \"DOCK\" tx_code: set to 79.7, but the saved profile holds none: "
                                    "on a model without repeater, transmit follows receive.");
    EXPECT_TRUE(QFile::exists(out));

    const QString strict = folder.file("strict.rc9");
    const CliRun refused = edit(strict, ops + QStringList{"--strict"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("Warning: channel 1 \"DOCK\" tx_code")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("Nothing was saved")) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(strict));

    // --quiet keeps the warnings and drops the lines saying what was done
    const CliRun quiet = run(QStringList{"--quiet", "edit", base, "-o", folder.file("q.rc9")} + ops);
    EXPECT_EQ(quiet.code, 0);
    EXPECT_TRUE(quiet.out.isEmpty()) << quiet.out.toStdString();
    EXPECT_TRUE(quiet.err.startsWith("Warning: ")) << quiet.err.toStdString();
}

// diff reads as a change list: channels by name where they moved, both values in the units of show.
TEST_F(ProfileUnitsTest, DiffMatchesChannelsByNameAndPrintsBothValues)
{
    const QString out = folder.file("changed.rc9");
    const CliRun edited = edit(out, {"--yes", "--set", "channel[1]@name=SHOP", "--delete-channel", "CHAN 3", "--set",
                                     "channel[CHAN 4]@rx_code=67.0", "--add-frequency", "446.2,12.5,low,on",
                                     "--delete-frequency", "8"});
    ASSERT_EQ(edited.code, 0) << edited.err.toStdString();
    const CliRun d = run({"diff", base, out});
    EXPECT_EQ(d.code, 1) << d.err.toStdString();
    const QStringList expected = {
        "setting numberChannels: 6 → 5",
        "channel 1 \"SHOP\" name: CHAN 1 → SHOP",
        "channel 3 \"CHAN 3\" deleted",
        "channel 3 \"CHAN 4\" rx_code: none → 67.0",
        "channel 3 \"CHAN 4\" tx_code: none → 67.0",
        "frequency 8 deleted (446.093750, 12.5, low, on)",
        "frequency 14 added (446.200000, 12.5, low, on)",
    };
    EXPECT_EQ(lines(d.out).join(u'\n'), expected.join(u'\n'));
    EXPECT_EQ(run({"diff", out, out}).code, 0);
    EXPECT_EQ(run({"diff", out, folder.file("absent.rc9")}).code, 2);
}

} // namespace kivo::test
