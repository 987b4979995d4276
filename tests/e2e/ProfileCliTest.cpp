// kivocps-cli's profile commands against an installation with the test schema and rules.

#include "CliRunner.h"
#include "ProfileTestbed.h"
#include "settings/SettingFileReader.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ProfileTestbed;

namespace {

using test::CliRun;

// Each test gets its own installation holding the schema, the rule script, the up/downgrade
// settings and one template, Model.rc9. Tests may therefore overwrite the installed script without
// touching each other.
class ProfileCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"DataProfile.xsd", "DataProfile.vbs"})
            install.writeFile(QStringLiteral("profiletemplate/") + QString::fromLatin1(file),
                              kivo::test::readAll(ProfileTestbed::fixturePath(QString::fromLatin1(file))));
        install.writeFile(QStringLiteral("lib/UpDownGradeSetting.stv"),
                          kivo::test::readAll(ProfileTestbed::fixturePath(QStringLiteral("UpDownGradeSetting.stv"))));
        // The template is stored scrambled, while foreign.rc9 in the first test is plain UTF-8, so
        // the commands have to read both forms.
        install.writeFile(QStringLiteral("profiletemplate/Model.rc9"),
                          SettingFileReader::encodeScrambled(ProfileTestbed::profileText()));
    }
    QString path(const char* name) const { return install.file(QString::fromLatin1(name)); }
    // The timeout is an outer limit. A runaway rule script has to be stopped by the program itself
    // well before it, or the test would see no script error.
    CliRun run(const QStringList& args) const { return test::runCli(install, args, {.timeoutMs = 30000}); }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. The path comes
    // back even when the command failed, so later steps of the test then fail too.
    QString newProfile(const char* name)
    {
        const CliRun r = run({QStringLiteral("new"), QStringLiteral("Model.rc9"), QStringLiteral("-o"), path(name)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return path(name);
    }

    kivo::test::TestInstallation install;
};

} // namespace

TEST_F(ProfileCliTest, TemplatesNewCheckAndShow)
{
    CliRun r = run({QStringLiteral("templates")});
    EXPECT_EQ(r.code, 0);
    // Whole lines are compared, so a longer name that merely contains Model.rc9 does not count.
    EXPECT_TRUE(r.out.split(QLatin1Char('\n')).contains(QStringLiteral("Model.rc9"))) << r.out.toStdString();

    const QString created = newProfile("new.rc9");
    // FF FE is the byte order mark of little-endian UTF-16, the encoding new saves in.
    EXPECT_EQ(kivo::test::readAll(created).left(2), QByteArray("\xFF\xFE"));
    EXPECT_EQ(run({QStringLiteral("check"), created}).code, 0);
    r = run({QStringLiteral("show"), created});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("x=\"5\""))) << r.out.toStdString(); // the installation's fields

    const QString foreign = install.file(QStringLiteral("foreign.rc9"));
    // Only the model differs from the fixture profile, which ties the refusal below to the model.
    install.writeFile(QStringLiteral("foreign.rc9"),
                      ProfileTestbed::profileText({{"model=\"AUR41607\"", "model=\"AUR41605\""}}).toUtf8());
    r = run({QStringLiteral("check"), foreign});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("The CPS does not support this profile's region. Please use the \"Middle East and Africa\"."));
}

TEST_F(ProfileCliTest, EditAppliesOperationsUnderTheRules)
{
    const QString base = newProfile("base.rc9");
    const QString out = path("edited.rc9");
    // err is how the error output must begin, not the whole of it.
    struct Case {
        QStringList ops;
        int exit;
        const char* err;
    };
    // Exit code 3 goes with a rule's refusal, 2 with an open question or a channel that does not
    // exist, and 1 with a frequency outside the valid range, here 480 MHz.
    const Case cases[] = {
        {{"--set", "setting@vox_level=12"}, 3, "refused: 261: Invalid Value."},
        // a question neither --yes nor --no answers names both
        {{"--set", "channel[1]@disable_channel=1"}, 2, "Question: "},
        {{"--no", "--set", "channel[1]@disable_channel=1"}, 3, "refused: 380: "},
        {{"--delete-frequency", "1"}, 3, "refused: 288: Frequency (Frequencies) used by channel can not be deleted."},
        {{"--set", "channel[99]@name=X"}, 2, "There is no channel 99 (the profile has "},
        {{"--set", "frequency[2]@freq=480000000"}, 1, "At least one channel frequency is out of the valid frequency range."},
    };
    // All cases name the same output file, so each one must leave it unwritten; a file left by one
    // case would fail the following ones as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        const CliRun r = run(QStringList{QStringLiteral("edit"), base, QStringLiteral("-o"), out} + c.ops);
        EXPECT_EQ(r.code, c.exit) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromLatin1(c.err))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }

    // Operations apply in the order given. The base has three frequencies, so --add-frequency
    // makes number 4 at 460 MHz and --set-frequency then changes that same one; the diff below
    // therefore shows 455 MHz. --yes answers the question that disabling a channel raises.
    const CliRun r = run({QStringLiteral("edit"), base, QStringLiteral("-o"), out, QStringLiteral("--yes"),
                       QStringLiteral("--set"), QStringLiteral("setting@vox_level=4"),
                       QStringLiteral("--set"), QStringLiteral("channel[1]@disable_channel=1"),
                       QStringLiteral("--add-channel"), QStringLiteral("--delete-channel"), QStringLiteral("2"),
                       QStringLiteral("--add-frequency"), QStringLiteral("460000000,1,2,3"),
                       QStringLiteral("--set-frequency"), QStringLiteral("4:455000000,0,1,2")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const CliRun d = run({QStringLiteral("diff"), base, out});
    // diff exits with 1 when the profiles differ and 0 when they are the same, as the last check
    // shows.
    EXPECT_EQ(d.code, 1);
    const QStringList lines = d.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The base has three channels and the added one is the fourth. Deleting the second moves the
    // others up: the unnamed third becomes 2 and NEW 3 becomes 3. The texts contain an arrow, so
    // they are read as UTF-8 and not as Latin-1.
    for (const char* expected : {"setting vox_level: 2 → 4", "channel 1 disable_channel: off → on",
                                 // unnamed channels are matched by position: the third took the second's place
                                 "channel 2 name: CHAN 1 → \"\"", "channel 3 \"NEW 3\" name: \"\" → NEW 3",
                                 "frequency 4 added (455.000000, 12.5, high, on)"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << d.out.toStdString();
    EXPECT_EQ(run({QStringLiteral("diff"), out, out}).code, 0);
}

// A field the profile's codeplug version does not keep is set, but the saved file drops it: a
// warning says so, and --strict saves nothing.
TEST_F(ProfileCliTest, EditWarnsOfAFieldTheSavedVersionDoesNotKeep)
{
    const QString base = newProfile("base.rc9");
    const QString out = path("x.rc9");
    // The base holds x=5. Setting 9 is accepted and the file is saved with 5, so without --strict
    // the command succeeds and only warns.
    CliRun r = run({QStringLiteral("edit"), base, QStringLiteral("-o"), out, QStringLiteral("--set"), QStringLiteral("setting@x=9")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Warning: setting x: set to 9, but the saved profile holds 5: "
                                              "the profile's codeplug version 1 does not keep this field."));
    // Saves to a new name, because x.rc9 already exists from the first run and could not show that
    // nothing was written.
    r = run({QStringLiteral("edit"), base, QStringLiteral("-o"), path("strict.rc9"), QStringLiteral("--strict"),
             QStringLiteral("--set"), QStringLiteral("setting@x=9")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFileInfo::exists(path("strict.rc9")));
}

// An installed rule script that never ends: the command that runs it stops with the script error and
// its line and writes nothing, instead of hanging; a command that runs no rule never starts it.
TEST_F(ProfileCliTest, RunawayRuleScriptsEndWithTheirLine)
{
    // Made while the fixture's own script is still installed; the endless one replaces it only
    // afterwards.
    const QString base = newProfile("base.rc9");
    const QString out = path("edited.rc9");
    install.writeFile(QStringLiteral("profiletemplate/DataProfile.vbs"),
                      "Option Explicit\r\n"
                      "Function SetVoxLevel(element, attribute, value, msgId, confirm, style)\r\n"
                      "    Do: Loop\r\n"
                      "End Function\r\n");
    // Setting vox_level calls SetVoxLevel, whose endless loop is the third line of the script,
    // hence Line: 3.
    CliRun r = run({QStringLiteral("edit"), base, QStringLiteral("-o"), out, QStringLiteral("--set"),
                    QStringLiteral("setting@vox_level=4")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Line: 3\nScript ran too long and was stopped"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    // Calls the function directly, with one argument for each of its six parameters; the 4 is
    // value. This command puts the line number in front of the message on one line, unlike edit.
    r = run({QStringLiteral("script"), install.file(QStringLiteral("profiletemplate/DataProfile.vbs")),
             QStringLiteral("--call"), QStringLiteral("SetVoxLevel"), QStringLiteral("0"), QStringLiteral("0"),
             QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Line 3: Script ran too long and was stopped"))) << r.err.toStdString();

    // Global code that never ends: only a command that runs a rule starts the script.
    install.writeFile(QStringLiteral("profiletemplate/DataProfile.vbs"), "Option Explicit\r\nDim n\r\nDo\r\nLoop\r\n");
    // A zero exit code is the proof that the script was not started, since its global code cannot
    // finish.
    for (const char* command : {"show", "check"}) {
        r = run({QString::fromLatin1(command), base});
        EXPECT_EQ(r.code, 0) << command << ": " << r.err.toStdString();
    }
    r = run({QStringLiteral("edit"), base, QStringLiteral("-o"), out, QStringLiteral("--set"), QStringLiteral("setting@vox_level=4")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Line: 3\nScript ran too long and was stopped"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}
