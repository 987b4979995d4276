/*
 * Runs the edit command against an installation made for each test and judges it by exit code,
 * printed text and the file left behind. In these tests 0 means saved, 1 an existing output left
 * alone, 2 a command that names something unknown or contradictory, and 3 a value the rules
 * refused. Most tests walk a table of cases through cli, reading an installed template and writing
 * to a separate output path. Code 3 does not always mean that no file was written: a channel range
 * that is refused in part still saves the channels that passed.
 */
#include "CliRunner.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kivo;

namespace {
test::CliRun cli(const test::TestInstallation& install, const QStringList& args) { return test::runCli(install, args); }
} // namespace

// The command line edits under the installed rules: each refusal names its message and writes nothing.
TEST(EditCommand, RefusesWhatTheRulesRefuse)
{
    test::TestInstallation install;
    const QString profile = install.file(QStringLiteral("profiletemplate/Q5 UHF Display 19 Channels.rc9"));
    struct Case {
        QStringList ops;
        int message;
    };
    // The second case depends on its order: channel 2 takes BIRD first, so bird on channel 1
    // clashes with it, which shows that names are compared without regard to case. That first
    // --set is valid by itself, yet no file may appear, so one refused operation on a single
    // channel drops the whole edit.
    const Case cases[] = {
        {{"--set", "channel[1]@name=CHAN a"}, 222},
        {{"--set", "channel[2]@name=BIRD", "--set", "channel[1]@name=bird"}, 298},
        {{"--set", "setting@PLcode124=66.9"}, 478},
        {{"--add-frequency", "480000000,2,3,2"}, 269},
        {{"--set", "channel[1]@rx_freq_ndx=98"}, 269},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        // The cases share this path without clearing it, because each one must leave it absent. A
        // case that did write it would make the later ones fail as well.
        const QString out = install.file(QStringLiteral("out.rc9"));
        const test::CliRun r = cli(install, QStringList{QStringLiteral("edit"), profile, QStringLiteral("-o"), out} + c.ops);
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        // The colon and space after the number pin it down, so a longer number that starts with
        // the same digits does not pass.
        EXPECT_TRUE(r.err.contains(QStringLiteral("refused: %1: ").arg(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // The counterpart to the refusals: the same kinds of operation with acceptable values go
    // through. 67.0 is taken where 66.9 gave 478, so the refusal above comes from the value and
    // not from the field or the way it is written.
    const QString out = install.file(QStringLiteral("ok.rc9"));
    const test::CliRun ok = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("-o"), out, QStringLiteral("--set"),
                                    QStringLiteral("channel[1]@name=DOCK"), QStringLiteral("--set"), QStringLiteral("setting@PLcode124=67.0"),
                                    QStringLiteral("--add-channel")});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

// Several channels in one --set, moves and sorts: each changed or refused channel has its line, a
// refused channel leaves the others changed, the presets follow the channel they named.
TEST(EditCommand, ChannelRangesMovesAndSorts)
{
    test::TestInstallation install;
    const QString display = install.file(QStringLiteral("profiletemplate/Q5 UHF Display 19 Channels.rc9"));
    struct Case {
        QStringList ops;
        int code;
        QStringList lines; // in the output, standard error after standard output
        QStringList shown; // in show --table of the saved profile
    };
    // The quoted name in front of this text is the channel's current one. With SAME on channels 1
    // to 3, channel 1 already reads "SAME", while 2 and 3 keep their old names because they were
    // refused.
    const QString refused298 = QStringLiteral("name: refused: 298: ");
    // The profile has six channels here, so 7 is the first number that does not exist. Setting
    // rx_code on five channels counts 10 changes, since tx_code changes with each. Moving 1 to 3
    // shifts channels 2 and 3 up one place, so preset 1 goes from 1 to 3 and preset 2 from 2 to 1.
    // Sorting by name gives ABC, CHAN 2, CHAN 3, CHAN 5, CHAN 6, ZED: CHAN 2 stays second and
    // preset 2 needs no change. The plain rx sort finds the channels in order already and counts
    // 0.
    const Case cases[] = {
        {{"--set", "channel[1-5]@rx_code=D023"}, 0,
         {"channel 1 \"CHAN 1\" rx_code: none → D023N", "channel 5 \"CHAN 5\" rx_code: none → D023N",
          "channel 5 \"CHAN 5\" tx_code: none → D023N", "(changes: 10)"}, // transmit follows on this model
         {"5  CHAN 5  446.056250  D023N", "6  CHAN 6  446.068750  none"}},
        {{"--set", "channel[2,4-5]@autoScan=on"}, 0, {"channel 2 \"CHAN 2\" autoScan: off → on", "(changes: 3)"}, {}},
        {{"--set", "channel[1-3]@name=SAME"}, 3,
         {"channel 1 \"SAME\" name: CHAN 1 → SAME", "channel 2 \"CHAN 2\" " + refused298, "channel 3 \"CHAN 3\" " + refused298,
          "(changes: 1)"},
         {"1  SAME", "2  CHAN 2"}},
        {{"--move-channel", "1:3"}, 0,
         {"channel \"CHAN 2\" moved from 2 to 1", "channel \"CHAN 3\" moved from 3 to 2", "channel \"CHAN 1\" moved from 1 to 3",
          "preset 1 channel: 1 → 3 (CHAN 1)", "preset 2 channel: 2 → 1 (CHAN 2)"},
         {"1  CHAN 2", "3  CHAN 1", "preset 1 channel              3 (CHAN 1)"}},
        {{"--set", "channel[1]@name=ZED", "--set", "channel[4]@name=ABC", "--sort-channels", "name"}, 0,
         {"channel \"ABC\" moved from 4 to 1", "channel \"ZED\" moved from 1 to 6", "preset 1 channel: 1 → 6 (ZED)"},
         {"1  ABC", "6  ZED", "preset 2 channel              2 (CHAN 2)"}},
        {{"--set", "channel[2]@rx_freq_ndx=14", "--sort-channels", "rx"}, 0,
         {"channel \"CHAN 2\" moved from 2 to 6"}, {"6  CHAN 2  469.475000", "preset 2 channel              6 (CHAN 2)"}},
        {{"--sort-channels", "rx"}, 0, {"(changes: 0)"}, {"1  CHAN 1"}},
        {{"--set", "channel[*]@rx_bw=25"}, 3, {"channel 6 \"CHAN 6\" rx_bw: refused: ", "refused: "}, {}},
        {{"--set", "channel[0-3]@rx_code=D023"}, 2, {"There is no channel 0"}, {}},
        {{"--set", "channel[2-20]@rx_code=D023"}, 2, {"There is no channel 20"}, {}},
        {{"--move-channel", "2:7"}, 2, {"There is no channel 7"}, {}},
        {{"--move-channel", "2"}, 2, {"FROM:TO"}, {}},
        {{"--sort-channels", "size"}, 2, {"name or rx"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        const QString out = install.file(QStringLiteral("out.rc9"));
        // Several cases save a file here, and edit without --force exits with 1 when the output
        // exists, so a leftover would spoil the next case.
        QFile::remove(out);
        const test::CliRun r = cli(install, QStringList{QStringLiteral("edit"), display, QStringLiteral("-o"), out} + c.ops);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        for (const QString& line : c.lines)
            EXPECT_TRUE((r.out + r.err).contains(line)) << line.toStdString() << "\n" << (r.out + r.err).toStdString();
        // The shown rows also decide whether a file is expected after a failure. SAME on channels
        // 1 to 3 ends with 3 but has rows, so its file must exist; rx_bw=25 on all channels ends
        // with 3 and has none, so nothing may be saved.
        EXPECT_EQ(QFile::exists(out), c.code == 0 || !c.shown.isEmpty());
        if (c.shown.isEmpty())
            continue;
        // Reading the saved file back proves that the changes reached it, not just the printed
        // report.
        const QString table = cli(install, {QStringLiteral("show"), out, QStringLiteral("--table")}).out;
        for (const QString& row : c.shown)
            EXPECT_TRUE(table.contains(row)) << row.toStdString() << "\n" << table.toStdString();
    }
}
// A refusal or a typo says what this profile takes: the window's values, the real reason first, the
// element names the profile has. Each leaves no file behind.
TEST(EditCommand, RefusalsNameWhatThisProfileTakes)
{
    test::TestInstallation install;
    const QString profile = install.file(QStringLiteral("profiletemplate/Q5 UHF Display 19 Channels.rc9"));
    struct Case {
        QString op;
        int code;
        QString first; // the first line of stderr
        // May stand anywhere in stderr. An empty text matches everything, so the case with
        // password 123 checks only its code and first line.
        QString says;
    };
    // A misspelt element ends with 2 because the operation cannot be applied at all; a known field
    // with a bad value ends with 3. For SHOPFRONT the plain reason has to come first and the
    // numbered message after it, the reverse of the password case.
    const Case cases[] = {
        {"setting@password=12", 3, "refused: 212: ", "setting password: \"12\" was not accepted."},
        {"setting@password=123", 3, "refused: 212: ", ""},
        {"chanel[1]@name=X", 2, "The profile has no element \"chanel\".", "channel[N], frequency[N]"},
        {"settings@timeoutTimer=30", 2, "The profile has no element \"settings\".", "setting, preset[N]"},
        {"setting@timeoutTimer=30", 3, "refused: 261: ", "takes one of 60, 120, 180."},
        {"channel[2]@rx_bw=25", 3, "refused: 285: ", "takes one of 12.5."},
        {"channel[2]@name=SHOPFRONT", 3, "channel 2 \"CHAN 2\" name: \"SHOPFRONT\" is too long", "refused: 222: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.toStdString());
        const QString out = install.file(QStringLiteral("out.rc9"));
        const test::CliRun r = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("-o"), out, QStringLiteral("--set"), c.op});
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(c.first)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        // A bare number range would not tell the user which values this profile takes, so none of
        // the messages may fall back on it.
        EXPECT_FALSE(r.err.contains(QStringLiteral("0 to 255"))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // An empty password stays allowed, four digits too.
    for (const char* password : {"", "1234"}) {
        const QString out = install.file(QStringLiteral("password.rc9"));
        // Both passwords are saved to the same path, so the second pass finds the first one's file
        // and needs --force.
        const test::CliRun r = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("-o"), out, QStringLiteral("--force"),
                                             QStringLiteral("--set"), QStringLiteral("setting@password=%1").arg(QLatin1String(password))});
        EXPECT_EQ(r.code, 0) << password << r.err.toStdString();
    }
}

// edit replaces a file only when told (--force, or --in-place for FILE itself), and lists every field
// that changes, the rules' and the save's own too, with the count to match.
TEST(EditCommand, ReplacesOnlyWhenToldAndReportsEveryChange)
{
    test::TestInstallation install;
    // A copy under its own name, because --in-place below overwrites the file it is given.
    const QString profile = install.file(QStringLiteral("shop.rc9"));
    ASSERT_TRUE(QFile::copy(install.file(QStringLiteral("profiletemplate/Q5 UHF Display 19 Channels.rc9")), profile));
    const QString out = install.file(QStringLiteral("out.rc9"));
    // Known content makes any write by the refused edit visible.
    install.writeFile(QStringLiteral("out.rc9"), "keep");
    // Shared by the refused and the forced run, so that --force is the one difference between
    // them.
    const QStringList set = {QStringLiteral("--set"), QStringLiteral("channel[1]@rx_code=79.7")};

    const test::CliRun refused = cli(install, QStringList{QStringLiteral("edit"), profile, QStringLiteral("-o"), out} + set);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("give --force"))) << refused.err.toStdString();
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    kept.close();

    const test::CliRun forced = cli(install, QStringList{QStringLiteral("edit"), profile, QStringLiteral("-o"), out, QStringLiteral("--force")} + set);
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains(QStringLiteral("channel 1 \"CHAN 1\" rx_code: none → 79.7"))) << forced.out.toStdString();
    EXPECT_TRUE(forced.out.contains(QStringLiteral("channel 1 \"CHAN 1\" tx_code: none → 79.7"))) << forced.out.toStdString();
    // One --set gives two changes, because tx_code follows rx_code.
    EXPECT_TRUE(forced.out.contains(QStringLiteral("(changes: 2)"))) << forced.out.toStdString();
    // The diff prints one line for each difference, so two lines confirm the count reported above.
    // It has to run before the in-place edit, which changes the profile and would add a third.
    const test::CliRun diff = cli(install, {QStringLiteral("diff"), profile, out});
    EXPECT_EQ(diff.out.count(u'\n'), 2) << diff.out.toStdString();

    const test::CliRun inPlace = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("--in-place"), QStringLiteral("--set"),
                                               QStringLiteral("channel[2]@name=DOCK")});
    EXPECT_EQ(inPlace.code, 0) << inPlace.err.toStdString();
    EXPECT_TRUE(cli(install, {QStringLiteral("show"), profile}).out.contains(QStringLiteral("name=\"DOCK\"")));
    // --in-place and -o name two different targets, so the command is rejected instead of choosing
    // one.
    const test::CliRun both = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("--in-place"), QStringLiteral("-o"), out,
                                            QStringLiteral("--add-channel")});
    EXPECT_EQ(both.code, 2);
}
