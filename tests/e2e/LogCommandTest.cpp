/*
 * Runs the command line's log command end to end against a simulated cable. Calls within a test
 * share one data directory and one log database, so the transfers that earlier calls make are the
 * records a later log call lists. The tests make transfers and read them back as JSON, CSV and
 * plain text, store a log server that cannot be reached, and go through a table of accepted and
 * refused arguments. Order matters inside a test, because both the log and the stored server
 * address carry over from call to call.
 */
#include "CliRunner.h"
#include "TransferRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

class LogCli : public ::testing::Test {
protected:
    // The cable option goes in front, so args starts with the command name. The two variables are
    // unset because a password or backup folder from the developer's shell would change what the
    // commands do.
    CliRun cli(const QStringList& args)
    {
        return runCli(rig.installation, QStringList{QStringLiteral("--cable"), QStringLiteral("sim:") + TransferRig::fixture(QStringLiteral("uhf122"))} + args,
                      {.environment = {QStringLiteral("XDG_DATA_HOME=") + rig.temp.file(QStringLiteral("data")),
                                       QStringLiteral("KIVOCPS_LOG_FILE=") + rig.temp.file(QStringLiteral("log.sqlite"))},
                       .unset = {QStringLiteral("KIVOCPS_PASSWORD"), QStringLiteral("KIVOCPS_BACKUP_DIR")}});
    }
    // gtest builds a new fixture for each test, so the rig lasts for one test and is shared by its
    // cli calls.
    TransferRig rig{QStringLiteral("uhf122")};
};

TEST_F(LogCli, EveryTransferOfTheCommandLineIsListedNewestFirst)
{
    const QString profile = rig.temp.file(QStringLiteral("radio.rc9"));
    // The order of these three transfers fixes the indexes below: newest first puts identify at 0,
    // write at 1 and read at 2.
    ASSERT_EQ(cli({QStringLiteral("read"), QStringLiteral("-o"), profile, QStringLiteral("--password"), QStringLiteral("99")}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("write"), profile, QStringLiteral("--password"), QStringLiteral("99")}).code, 0);
    ASSERT_EQ(cli({QStringLiteral("identify")}).code, 0);

    CliRun r = cli({QStringLiteral("log"), QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray records = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(records.size(), 3) << r.out.toStdString();
    EXPECT_EQ(records[0].toObject()[QStringLiteral("operation")].toString(), QStringLiteral("identify"));
    const QJsonObject write = records[1].toObject();
    EXPECT_EQ(write[QStringLiteral("operation")].toString(), QStringLiteral("write"));
    EXPECT_EQ(write[QStringLiteral("result")].toString(), QStringLiteral("success"));
    EXPECT_TRUE(write[QStringLiteral("simulated")].toBool());
    EXPECT_EQ(write[QStringLiteral("profile")].toString(), profile);
    // A SHA-256 is 32 bytes, so 64 characters in hex.
    EXPECT_EQ(write[QStringLiteral("image_sha256")].toString().size(), 64);
    EXPECT_TRUE(write[QStringLiteral("backup")].toString().contains(QStringLiteral("before-write")));
    const QString serial = write[QStringLiteral("serial")].toString();
    ASSERT_FALSE(serial.isEmpty());
    // The quotes belong to the search text: a bare 99 could turn up inside a hash, serial or time.
    EXPECT_FALSE(r.out.contains(QStringLiteral("\"99\""))); // the password is nowhere

    r = cli({QStringLiteral("log"), QStringLiteral("--serial"), serial, QStringLiteral("--operation"), QStringLiteral("write"),
             QStringLiteral("--csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Rows end in CR LF; skipping empty parts drops the piece after the last one, which leaves the
    // heading and the single write.
    const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("source,sequence,started_utc,")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",write,success,")));

    // When nothing matches, even the headings are left out, and that is still a success.
    r = cli({QStringLiteral("log"), QStringLiteral("--since"), QStringLiteral("2999-01-01")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());
    // The log has been queried three times by now and still holds three records, so a query adds
    // none of its own.
    r = cli({QStringLiteral("log")});
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 4) << r.out.toStdString(); // headings and three records
}

// The transfers that run without the installation (identify, reset) read the log server from the
// settings named by --user-hive, as every other command does.
TEST_F(LogCli, TransfersWithoutTheInstallationUseTheNamedUserSettings)
{
    // Storing the address succeeds although the server does not answer; only the transfers below
    // report it.
    ASSERT_EQ(cli({QStringLiteral("log"), QStringLiteral("--server"), QStringLiteral("postgresql://dealer@127.0.0.1:1/kivo")}).code, 0);
    for (const char* command : {"identify", "reset"}) {
        const CliRun r = cli({QString::fromLatin1(command)});
        // An unreachable log server is a message on the error stream and does not fail the
        // transfer.
        EXPECT_EQ(r.code, 0) << command << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("The log server postgresql://dealer@127.0.0.1:1/kivo cannot be reached")))
            << command << ": " << r.err.toStdString();
    }
}

TEST_F(LogCli, RefusesWhatItCannotTakeAndKeepsPasswordsOffTheAddress)
{
    // Code 2 goes with arguments that are refused, such as month 13, and 1 with a valid --sync
    // that has no server to go to. The rows share one stored setting and run in order, so the last
    // --sync depends on the two --server rows before it.
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"log", "--since", "2027-13-01"}, 2, "is no date"},
        {{"log", "--operation", "erase"}, 2, "no operation erase"},
        {{"log", "--result", "fine"}, 2, "no result fine"},
        {{"log", "--json", "--csv"}, 2, "usage:"},
        {{"log", "--server", "postgresql://dealer:s3cret@db/kivo"}, 2, "never in the address"},
        {{"log", "--server", "http://db/kivo"}, 2, "no PostgreSQL address"},
        {{"log", "--sync"}, 1, "No log server"},
        {{"log", "--server", "postgresql://dealer@db.example/kivo"}, 0, ""},
        {{"log", "--server", ""}, 0, ""},
        {{"log", "--sync"}, 1, "No log server"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << r.err.toStdString();
        // The refusal must not repeat the password it complains about.
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3cret")));
    }
}

} // namespace
} // namespace kivo::test
