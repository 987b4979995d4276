/*
 * Checks the programming log against a real PostgreSQL server shared by several workstations. Each
 * workstation is a ProgrammingLog with its own SQLite file, which keeps records until the server
 * has them. The tests write through the log and then count rows over a separate connection, so a
 * mistake in the log's own reading cannot hide one in its sending. Stopping and restarting the
 * server between records shows what waits and what is sent later.
 */
#include "log/ProgrammingLog.h"

#include "platform/MessageNumbers.h"

#include "PostgresServer.h"
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace kivo::test {
namespace {

using Result = TransferRecord::Result;

class PostgresLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so machines without PostgreSQL
        // report a skip and not a failure.
        if (const QString missing = PostgresServer::missingBinaries(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }

    // The file is named after the workstation, so opening the same name a second time finds the
    // records that were left waiting.
    std::unique_ptr<ProgrammingLog> workstation(const QString& name)
    {
        auto log = std::make_unique<ProgrammingLog>(ProgrammingLog::Options{
            .file = tmp.file(name + QStringLiteral(".sqlite")), .server = server.address(), .workstation = name,
            .user = QStringLiteral("dealer")});
        QString error;
        EXPECT_TRUE(log->open(&error)) << error.toStdString();
        return log;
    }

    // begin() files the record and returns its key, complete() adds the outcome under that key. A
    // record that never gets its complete() stays unfinished, as S4 does further down.
    static void program(ProgrammingLog& log, const QString& serial)
    {
        TransferRecord r;
        r.operation = QStringLiteral("write");
        r.serial = serial;
        r.started = QDateTime::currentDateTimeUtc();
        const qint64 key = log.begin(r);
        r.result = Result::Succeeded;
        r.durationMs = 10;
        log.complete(key, r);
    }

    // The server's rows, counted behind the log's back: "serial@workstation" in sequence order.
    QStringList serverRows()
    {
        QStringList rows;
        {
            // The inner block ends the life of db and q before removeDatabase(), which Qt
            // requires: a connection still in use must not be removed.
            const QUrl url(server.address());
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
            // The host is in the query part of the address because it is a socket folder and not a
            // host name. No password is set here; libpq finds it through PGPASSFILE, which the
            // server object sets.
            db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
            db.setPort(QUrlQuery(url).queryItemValue(QStringLiteral("port")).toInt());
            db.setDatabaseName(QStringLiteral("postgres"));
            db.setUserName(QStringLiteral("kivo"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT serial, workstation FROM kivo_programming_log ORDER BY workstation, seq")));
            while (q.next())
                rows << q.value(0).toString() + QLatin1Char('@') + q.value(1).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }

    TempFolder tmp;
    PostgresServer server;
};

TEST_F(PostgresLog, RecordsOfTwoWorkstationsLandInTheSharedLog)
{
    auto a = workstation(QStringLiteral("bench-a"));
    auto b = workstation(QStringLiteral("bench-b"));
    program(*a, QStringLiteral("S1"));
    program(*b, QStringLiteral("S2"));
    program(*a, QStringLiteral("S3"));
    // Sorted by workstation first, so S3 comes before S2 although it was written after it.
    EXPECT_EQ(serverRows(), (QStringList{"S1@bench-a", "S3@bench-a", "S2@bench-b"}));
    EXPECT_EQ(a->waitingCount(), 0);
    // Either workstation sees the other's records, newest first.
    QString notice;
    const QList<TransferRecord> seen = b->records({}, &notice);
    EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].serial, QStringLiteral("S3"));
    EXPECT_EQ(seen[0].workstation, QStringLiteral("bench-a"));
    EXPECT_EQ(b->records({.serial = QStringLiteral("S1")}).size(), 1);
}

TEST_F(PostgresLog, RecordsWaitWhileTheServerIsAwayAndAreSentOnceAtTheNextConnection)
{
    auto a = workstation(QStringLiteral("bench-a"));
    QList<int> notices;
    QObject::connect(a.get(), &ProgrammingLog::notice, [&](int number, const QString&) { notices << number; });
    program(*a, QStringLiteral("S1"));
    ASSERT_TRUE(server.stop());
    program(*a, QStringLiteral("S2"));
    program(*a, QStringLiteral("S3"));
    // S1 reached the server before it stopped, so only S2 and S3 wait.
    EXPECT_EQ(a->waitingCount(), 2);
    EXPECT_EQ(notices, QList<int>{Msg::LogServerUnreachable}); // said once, not at every record
    // The log shows this workstation's records meanwhile, and says why.
    QString notice;
    EXPECT_EQ(a->records({}, &notice).size(), 3);
    EXPECT_FALSE(notice.isEmpty());
    // A record whose outcome never came is sent as it stands.
    TransferRecord crashed;
    crashed.operation = QStringLiteral("write");
    crashed.serial = QStringLiteral("S4");
    crashed.started = QDateTime::currentDateTimeUtc();
    // No complete() follows, and the log is closed right after, as if the program had ended in the
    // middle of a write.
    a->begin(crashed);
    a.reset();

    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    a = workstation(QStringLiteral("bench-a"));
    const ProgrammingLog::SyncOutcome sent = a->sync();
    EXPECT_TRUE(sent.reached) << sent.error.toStdString();
    // S2, S3 and the unfinished S4 are sent; S1 is already there. A second sync then finds nothing
    // to do.
    EXPECT_EQ(sent.sent, 3);
    EXPECT_EQ(sent.waiting, 0);
    EXPECT_EQ(a->sync().sent, 0);
    // A lost acknowledgement sends a record again; the server keeps it once.
    {
        // Changes the workstation's file behind the log's back, on a connection of its own that is
        // gone before the log syncs again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(tmp.file(QStringLiteral("bench-a.sqlite")));
        ASSERT_TRUE(db.open());
        // Revision 0 makes all four records look unsent. They are sent again, yet the server still
        // ends up with four rows.
        QSqlQuery(db).exec(QStringLiteral("UPDATE transfers SET sent_revision = 0"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    EXPECT_EQ(a->sync().sent, 4);
    EXPECT_EQ(serverRows(), (QStringList{"S1@bench-a", "S2@bench-a", "S3@bench-a", "S4@bench-a"}));
    EXPECT_EQ(a->records({.serial = QStringLiteral("S4")}).value(0).result, Result::NotFinished);
}

} // namespace
} // namespace kivo::test
