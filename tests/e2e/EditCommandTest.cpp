/*
 * Edits an installed template with the edit command and checks what the rules refuse and what they
 * accept. Every refused case must end with code 3, give its message number and leave no output
 * file; a final edit with permitted values must succeed, which shows that the refusals come from
 * the values given.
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
    // The second case needs both operations in this order: channel 2 becomes BIRD, then bird for
    // channel 1 collides although only the case differs.
    const Case cases[] = {
        {{"--set", "channel[1]@name=CHAN a"}, 222},
        {{"--set", "channel[2]@name=BIRD", "--set", "channel[1]@name=bird"}, 298},
        {{"--set", "setting@PLcode124=66.9"}, 478},
        {{"--add-frequency", "480000000,2,3,2"}, 269},
        {{"--set", "channel[1]@rx_freq_ndx=98"}, 269},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ops.join(' ').toStdString());
        // All cases share this path, so a file written by one would also fail the cases after it.
        const QString out = install.file(QStringLiteral("out.rc9"));
        const test::CliRun r = cli(install, QStringList{QStringLiteral("edit"), profile, QStringLiteral("-o"), out} + c.ops);
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        // The text on both sides of the number makes it match as a whole, not as part of a longer
        // one.
        EXPECT_TRUE(r.err.contains(QStringLiteral("refused: %1: ").arg(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    const QString out = install.file(QStringLiteral("ok.rc9"));
    // The same setting that was refused at 66.9 is accepted at 67.0.
    const test::CliRun ok = cli(install, {QStringLiteral("edit"), profile, QStringLiteral("-o"), out, QStringLiteral("--set"),
                                    QStringLiteral("channel[1]@name=DOCK"), QStringLiteral("--set"), QStringLiteral("setting@PLcode124=67.0"),
                                    QStringLiteral("--add-channel")});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}
