/*
 * Runs ProgrammingLog on SQLite files in temporary folders and checks what comes back from them. A
 * transfer is stored in two steps: begin() returns a key and complete() files the outcome under
 * it, so a record without the second step shows a transfer that was cut off. The Log fixture wraps
 * this pair in add() and can swap the log for a new one on the same file. Tests of older and newer
 * schemas build their file first with plain SQL through execOn(). The last test needs no file,
 * since it checks server addresses only as text.
 */
#include "log/ProgrammingLog.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Result = TransferRecord::Result;

// Fills what is known before a transfer starts. Result, duration and message keep their defaults,
// so a test sets them only when it plays the end of the transfer.
TransferRecord record(const QString& operation, const QString& serial, const QDateTime& started)
{
    TransferRecord r;
    r.operation = operation;
    r.serial = serial;
    r.started = started;
    r.model = QStringLiteral("AAH25KDC9AA2");
    r.cable = QStringLiteral("sim:radio.radio");
    r.simulated = true;
    return r;
}

// The Z at the end of the strings passed in makes the parsed time UTC, so the results don't depend
// on the time zone of the machine.
QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// The folder is declared before the log, so the log is destroyed first and its file is no longer
// in use when the folder goes.
struct Log {
    TempFolder tmp;
    std::unique_ptr<ProgrammingLog> log;
    Log() { reopen(); }
    void reopen()
    {
        // The old log must go before the new one is built. Assignment alone would construct the
        // second log while the first still had the file open.
        log.reset();
        log = std::make_unique<ProgrammingLog>(ProgrammingLog::Options{
            .file = tmp.file(QStringLiteral("log/programming-log.sqlite")), .workstation = QStringLiteral("bench-1"),
            .user = QStringLiteral("dealer")});
        QString error;
        EXPECT_TRUE(log->open(&error)) << error.toStdString();
    }
    // Takes the record by value, so the caller's copy keeps its unfinished state. Returns the key
    // that begin() gave.
    qint64 add(TransferRecord r, Result result, qint64 duration = 1200)
    {
        const qint64 key = log->begin(r);
        r.result = result;
        r.durationMs = duration;
        log->complete(key, r);
        return key;
    }
};

// One SQL statement on the file behind the log's back.
void execOn(const QString& file, const QStringList& statements)
{
    {
        // A connection name of its own keeps this apart from the default connection and from
        // others in the process.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& sql : statements)
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        db.close();
    }
    // Stands outside the inner block because Qt wants every QSqlDatabase and QSqlQuery on a
    // connection destroyed before its name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

TEST(ProgrammingLog, KeepsEveryFieldOfARecordAndItsKey)
{
    Log l;
    TransferRecord r = record(QStringLiteral("write"), QStringLiteral("123TXR4567"), at("2027-01-04T10:15:30.250Z"));
    r.firmware = QStringLiteral("R17");
    r.codeplugVersion = QStringLiteral("R4");
    r.profile = QStringLiteral("/home/dealer/Fleet.ctb");
    r.imageSha256 = QString(64, QLatin1Char('a'));
    r.backup = QStringLiteral("/home/dealer/backups/x.radio");
    // Everything set so far goes in with begin(). The result, message and duration follow with
    // complete(), so the comparison below covers both steps.
    const qint64 key = l.log->begin(r);
    ASSERT_GT(key, 0);
    r.result = Result::Refused;
    r.messageNumber = Msg::ModelMismatch;
    r.messageText = QStringLiteral("The model differs.");
    r.durationMs = 4321;
    l.log->complete(key, r);
    // Reading through a new log object shows that the values come from the file and not from
    // memory.
    l.reopen();
    const QList<TransferRecord> all = l.log->records({});
    ASSERT_EQ(all.size(), 1);
    // These four fields are filled in by the log itself: its source, the key as sequence, and the
    // workstation and user from the options.
    TransferRecord expected = r;
    expected.source = l.log->source();
    expected.sequence = key;
    expected.workstation = QStringLiteral("bench-1");
    expected.user = QStringLiteral("dealer");
    EXPECT_EQ(all[0], expected);
    // QDateTime's == compares moments, not how they are expressed, so the comparison above would
    // also pass for a local time. UTC is therefore checked separately.
    EXPECT_EQ(all[0].started.timeSpec(), Qt::UTC);
    EXPECT_FALSE(l.log->source().isEmpty());
}

TEST(ProgrammingLog, ATransferThatNeverEndedStaysNotFinished)
{
    Log l;
    l.log->begin(record(QStringLiteral("write"), QStringLiteral("1"), at("2027-01-04T10:00:00Z")));
    l.reopen(); // the program died mid-transfer
    const QList<TransferRecord> all = l.log->records({});
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].result, Result::NotFinished);
    // -1 marks an unknown duration, which keeps it apart from a transfer that took 0 ms.
    EXPECT_EQ(all[0].durationMs, -1);
    EXPECT_EQ(TransferRecord::resultName(all[0].result), QStringLiteral("not finished"));
}

TEST(ProgrammingLog, FiltersNewestFirst)
{
    Log l;
    l.add(record(QStringLiteral("read"), QStringLiteral("A1"), at("2027-01-01T09:00:00Z")), Result::Succeeded);
    l.add(record(QStringLiteral("write"), QStringLiteral("A1"), at("2027-01-02T09:00:00Z")), Result::Failed);
    l.add(record(QStringLiteral("write"), QStringLiteral("B2"), at("2027-01-03T09:00:00Z")), Result::Succeeded);
    // Starts at the same moment as the record before it. The expected lists put this one first, so
    // on equal times the record added later counts as newer.
    l.add(record(QStringLiteral("reset"), QStringLiteral("B2"), at("2027-01-03T09:00:00Z")), Result::Succeeded);
    // A filter field left out doesn't restrict, and the fields that are set must all match: serial
    // B2 with operation read finds nothing, though each matches some record.
    struct Case {
        ProgrammingLog::Filter filter;
        QStringList expected; // operation serial, newest first
    } cases[] = {
        {{}, {"reset B2", "write B2", "write A1", "read A1"}},
        {{.serial = QStringLiteral("A1")}, {"write A1", "read A1"}},
        {{.since = at("2027-01-02T00:00:00Z")}, {"reset B2", "write B2", "write A1"}},
        {{.operation = QStringLiteral("write")}, {"write B2", "write A1"}},
        {{.result = QStringLiteral("failed")}, {"write A1"}},
        {{.serial = QStringLiteral("B2"), .operation = QStringLiteral("read")}, {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const TransferRecord& r : l.log->records(c.filter))
            got << r.operation + QLatin1Char(' ') + r.serial;
        EXPECT_EQ(got, c.expected) << c.filter.serial.toStdString() << c.filter.operation.toStdString();
    }
}

TEST(ProgrammingLog, MigratesAFileOfTheFirstSchema)
{
    TempFolder tmp;
    const QString file = tmp.file(QStringLiteral("old.sqlite"));
    // In this schema the table has no column for the source of a record. The one row in it gets
    // sequence 1.
    execOn(file, {QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
                  QStringLiteral("INSERT INTO schema_version (version) VALUES (1)"),
                  QStringLiteral("CREATE TABLE transfers (seq INTEGER PRIMARY KEY AUTOINCREMENT, started_utc TEXT NOT NULL, "
                                 "duration_ms INTEGER, workstation TEXT NOT NULL, user_name TEXT NOT NULL, operation TEXT NOT NULL, "
                                 "result TEXT NOT NULL, message_number INTEGER NOT NULL DEFAULT 0, message_text TEXT NOT NULL DEFAULT '', "
                                 "model TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '', firmware TEXT NOT NULL DEFAULT '', "
                                 "codeplug_version TEXT NOT NULL DEFAULT '', profile TEXT NOT NULL DEFAULT '', "
                                 "image_sha256 TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '')"),
                  QStringLiteral("INSERT INTO transfers (started_utc, duration_ms, workstation, user_name, operation, result, serial) "
                                 "VALUES ('2026-12-01T08:00:00.000Z', 900, 'old-pc', 'ann', 'read', 'success', 'OLD1')")});
    ProgrammingLog log({.file = file});
    QString error;
    ASSERT_TRUE(log.open(&error)) << error.toStdString();
    const qint64 key = log.begin(record(QStringLiteral("write"), QStringLiteral("NEW1"), at("2027-01-04T08:00:00Z")));
    // The migrated row keeps sequence 1, so numbering goes on at 2. A restart at 1 would give two
    // transfers the same key.
    EXPECT_EQ(key, 2);
    const QList<TransferRecord> all = log.records({});
    ASSERT_EQ(all.size(), 2);
    // Newest first puts the old row from December 2026 behind the new one, at index 1.
    EXPECT_EQ(all[1].serial, QStringLiteral("OLD1"));
    EXPECT_EQ(all[1].workstation, QStringLiteral("old-pc"));
    // The old row had no source, so the migration has to give it the one of this log.
    EXPECT_EQ(all[1].source, log.source());
    EXPECT_EQ(all[1].durationMs, 900);
    EXPECT_EQ(log.waitingCount(), 2); // both wait for a server, once one is named
}

TEST(ProgrammingLog, RefusesAFileOfANewerSchemaAndLeavesIt)
{
    TempFolder tmp;
    const QString file = tmp.file(QStringLiteral("new.sqlite"));
    execOn(file, {QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
                  QStringLiteral("INSERT INTO schema_version (version) VALUES (7)"),
                  QStringLiteral("CREATE TABLE transfers (seq INTEGER PRIMARY KEY, future TEXT)")});
    // The raw bytes are kept because a refused file must stay exactly as it was, down to its
    // version number.
    const QByteArray before = readAll(file);
    ProgrammingLog log({.file = file});
    QString error;
    EXPECT_FALSE(log.open(&error));
    EXPECT_EQ(error, StringTable::Process().Format(Msg::LogSchemaNewer, {file, 7, ProgrammingLog::LocalSchemaVersion}));
    // After a failed open(), begin() returns 0, which is no valid key, since real ones are above
    // 0.
    EXPECT_EQ(log.begin(record(QStringLiteral("read"), QStringLiteral("X"), at("2027-01-04T08:00:00Z"))), 0);
    EXPECT_EQ(readAll(file), before);
}

TEST(ProgrammingLog, ChecksServerAddresses)
{
    struct Case {
        const char* address;
        int message; // 0: taken
    } cases[] = {
        {"postgresql://dealer@db.example:5432/kivo", 0},
        {"postgres://db/kivo?sslmode=require&connect_timeout=3", 0},
        {"postgresql:///kivo?host=/run/postgresql&port=5433", 0},
        {"postgresql://dealer:secret@db/kivo", Msg::LogServerAddressHasPassword},
        {"postgresql://db/kivo?password=secret", Msg::LogServerAddressHasPassword},
        {"postgresql://db/kivo?options=-c%20x", Msg::LogServerOptionNotTaken},
        {"mysql://db/kivo", Msg::LogServerAddressInvalid},
        {"postgresql://db", Msg::LogServerAddressInvalid},
        {"db.example", Msg::LogServerAddressInvalid},
    };
    for (const Case& c : cases) {
        QString error;
        const bool taken = ProgrammingLog::checkServerAddress(QString::fromLatin1(c.address), &error);
        EXPECT_EQ(taken, c.message == 0) << c.address << " " << error.toStdString();
        if (c.message) {
            // The message is a format string, so only the text before its first %s can be compared
            // with the finished error.
            const QString start = StringTable::Process().LoadString(c.message).section(QStringLiteral("%s"), 0, 0);
            EXPECT_TRUE(error.startsWith(start)) << c.address << " " << error.toStdString();
            // An error may be shown or logged, so it must not repeat the password from the address
            // it refuses.
            EXPECT_FALSE(error.contains(QLatin1String("secret"))) << c.address;
        }
    }
}

} // namespace
} // namespace kivo::test
