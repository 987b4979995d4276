/*
 * Runs the command line against files whose opening succeeds but whose reading or writing then
 * fails, and expects an error exit with a message on standard error. One test feeds an unreadable
 * input to the commands that take a file, the other sends standard output to a device that is
 * always full.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

const QString kRadio = QStringLiteral(KIVOCPS_TESTS_DIR "/codeplug/data/uhf19.radio");
// Opens, but every read of it fails.
const QString kUnreadable = QStringLiteral("/proc/self/mem");

} // namespace

TEST(CliFiles, AnInputThatCannotBeReadFailsWithAMessage)
{
    test::TestInstallation install;
    const QList<QStringList> commands = {
        {"text", kUnreadable},
        {"report", kUnreadable, "--kind", "detailed"},
        {"diff", kUnreadable, kUnreadable},
        {"xml2image", kUnreadable, "--radio", kRadio, "-o", "/dev/null"},
        {"check", kUnreadable},
        {"show", kUnreadable},
    };
    for (const QStringList& args : commands) {
        const test::CliRun r = test::runCli(install, args);
        // Either error code will do, but success or a crash will not.
        EXPECT_TRUE(r.code == 1 || r.code == 2) << args.join(' ').toStdString() << " gave " << r.code;
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(CliFiles, StandardOutputThatCannotBeWrittenFails)
{
    test::TestInstallation install;
    test::TempFolder tmp;
    const QString plain = tmp.write("plain.xml", "<?xml version=\"1.0\"?>\n<a/>\n");
    for (const QStringList& args : QList<QStringList>{{"text", plain}, {"image2xml", kRadio}}) {
        // On Linux /dev/full opens normally and fails each write for lack of space, so the command
        // has to notice the failed write itself.
        const test::CliRun r = test::runCli(install, args, {.outputFile = QStringLiteral("/dev/full")});
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
}
