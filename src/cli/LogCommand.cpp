/*
 * Lists the programming log, stores the address of its server, or sends waiting records to that
 * server; one call does one of the three. log() checks all query options before it opens the user
 * settings, and opens the log itself only for listing and sending. A listing is built as bytes in
 * one of three formats, by LogExport or by table(), and then goes to a file or to the output
 * stream.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"

#include "log/LogExport.h"
#include "log/ProgrammingLog.h"
#include "platform/Hive.h"
#include "platform/HiveLocations.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

const char* const Usage =
    "usage: kivocps-cli log [--serial S] [--since DATE] [--operation OP] [--result R] [--json | --csv] [-o FILE]\n"
    "       kivocps-cli log --server postgresql://[user@]host[:port]/database | --server \"\"\n"
    "       kivocps-cli log --sync";

QString text(int number, const QList<FormatArg>& args = {}) { return StringTable::Process().Format(number, args); }

// "2027-01-04" (the day's start) or "2027-01-04T09:30" / with seconds; UTC unless it says otherwise.
QDateTime dateOf(const QString& s)
{
    QDate day = QDate::fromString(s, Qt::ISODate);
    if (day.isValid())
        return QDateTime(day, QTime(0, 0), Qt::UTC);
    QDateTime t = QDateTime::fromString(s, Qt::ISODate);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime)
        t.setTimeSpec(Qt::UTC);
    return t;
}

// Lays the records out as text: a first row of headings, then one row per record, with columns
// padded to a common width. Without records the heading row still comes out.
QString table(const QList<TransferRecord>& records)
{
    const QStringList headings = StringTable::Process().LoadString(Msg::LogHeadings).split(QLatin1Char('|'));
    // Positions in both the headings string and shownCells(), so those two must keep the same
    // order. The order here is the printed one: column 12 comes before 9. value() gives an empty
    // cell for a position that does not exist.
    static const int shown[] = {0, 1, 2, 3, 4, 5, 6, 12, 9, 11, 13};
    QList<QStringList> rows;
    QStringList head;
    for (int c : shown)
        head << headings.value(c);
    rows << head;
    for (const TransferRecord& r : records) {
        const QStringList cells = r.shownCells();
        QStringList row;
        for (int c : shown)
            row << cells.value(c);
        rows << row;
    }
    QList<int> width(head.size(), 0);
    // The heading row is measured too. Every row is built from shown, so no index goes past width.
    // With cells "read" and "factory-reset" the column is 13 wide, and two spaces follow it.
    for (const QStringList& row : rows)
        for (int c = 0; c < row.size(); ++c)
            width[c] = std::max<int>(width[c], int(row[c].size()));
    QString out;
    for (const QStringList& row : rows) {
        QString line;
        // The last column is not padded, so a long text there does not widen the other rows.
        for (int c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(width[c]) + QStringLiteral("  ") : row[c];
        out += line.trimmed() + QLatin1Char('\n');
    }
    return out;
}

int log(CliContext& ctx, QStringList args)
{
    const bool json = takeFlag(args, {QStringLiteral("--json")});
    const bool csv = takeFlag(args, {QStringLiteral("--csv")});
    const bool sync = takeFlag(args, {QStringLiteral("--sync")});
    const QString server = takeOption(args, {QStringLiteral("--server")});
    ProgrammingLog::Filter filter;
    filter.serial = takeOption(args, {QStringLiteral("--serial")});
    const QString since = takeOption(args, {QStringLiteral("--since")});
    filter.operation = takeOption(args, {QStringLiteral("--operation")});
    filter.result = takeOption(args, {QStringLiteral("--result")});
    const QString output = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    // Any option that chooses or formats records makes this a query. The tests use isNull because
    // a given but empty value counts as given.
    const bool query = json || csv || !filter.serial.isNull() || !since.isNull() || !filter.operation.isNull() ||
                       !filter.result.isNull() || !output.isNull();
    // At most one of sending, storing a server and querying may be asked for: --sync with --json
    // adds up to 2 and is refused. With no option at all the sum is 0 and the command lists all
    // records.
    if (!args.isEmpty() || (json && csv) || int(sync) + int(!server.isNull()) + int(query) > 1) {
        ctx.error(QString::fromLatin1(Usage));
        return ExitUsage;
    }
    // The parsed date is stored in the filter and tested in one step; an invalid one ends the
    // command before the filter is used.
    if (!since.isNull() && !(filter.since = dateOf(since)).isValid()) {
        ctx.error(text(Msg::LogDateInvalid, {since}));
        return ExitUsage;
    }
    if (!filter.operation.isNull() && !TransferRecord::operationNames().contains(filter.operation)) {
        ctx.error(text(Msg::LogOperationUnknown, {filter.operation, TransferRecord::operationNames().join(QStringLiteral(", "))}));
        return ExitUsage;
    }
    // r only serves the check. The filter keeps the result as the name that was typed.
    if (TransferRecord::Result r; !filter.result.isNull() && !TransferRecord::resultOfName(filter.result, &r)) {
        QStringList names;
        for (int i = 0; i <= int(TransferRecord::Result::Cancelled); ++i)
            names << TransferRecord::resultName(TransferRecord::Result(i));
        ctx.error(text(Msg::LogResultUnknown, {filter.result, names.join(QStringLiteral(", "))}));
        return ExitUsage;
    }

    // Opened for writing because --server stores its address here; the other modes only read the
    // stored address from it.
    Hive user(HiveLocations::resolve(ctx.machineHive, ctx.userHive).userHive, Hive::Access::ReadWrite);
    if (!server.isNull()) {
        // An empty address means removal and has nothing to check, so it goes straight to
        // storeServer. A refused address is a usage error, a failed store is ExitFailure.
        if (QString error; !server.isEmpty() && !ProgrammingLog::checkServerAddress(server, &error)) {
            ctx.error(error);
            return ExitUsage;
        }
        if (!ProgrammingLog::storeServer(user, server)) {
            ctx.error(text(Msg::CannotWrite, {user.fileName(), QStringLiteral("-")}));
            return ExitFailure;
        }
        ctx.done(server.isEmpty() ? text(Msg::LogServerRemoved) : text(Msg::LogServerStored, {server}));
        return ExitOk;
    }

    // From here on the name log means this object and hides the function. The stored server
    // address is handed over before open().
    ProgrammingLog log({.server = ProgrammingLog::storedServer(user)});
    if (QString error; !log.open(&error)) {
        ctx.error(error);
        return ExitFailure;
    }
    if (sync) {
        if (log.server().isEmpty()) {
            ctx.error(text(Msg::LogNoServer));
            return ExitFailure;
        }
        const ProgrammingLog::SyncOutcome outcome = log.sync();
        // An unreachable server is a failure, and the message says how many records are still
        // waiting. Reaching it with nothing to send is a success with a message of its own.
        if (!outcome.reached) {
            ctx.error(text(Msg::LogServerUnreachable, {log.server(), outcome.error, outcome.waiting}));
            return ExitFailure;
        }
        ctx.done(outcome.sent ? text(Msg::LogRecordsSent, {outcome.sent, log.server()}) : text(Msg::LogSyncNothing, {log.server()}));
        return ExitOk;
    }
    QString notice;
    const QList<TransferRecord> records = log.records(filter, &notice);
    // A notice does not end the command; the records that were returned are still written below.
    if (!notice.isEmpty())
        ctx.error(notice);
    // All three formats become UTF-8 bytes, so a file and the output stream get the same content.
    const QByteArray bytes = json ? LogExport::json(records) : csv ? LogExport::csv(records) : table(records).toUtf8();
    if (!output.isNull())
        return writeOutput(ctx, output, bytes) ? ExitOk : ExitFailure;
    // Tests the records and not the bytes, since an empty table still has its heading row. JSON
    // and CSV skip this message, so a program reading them gets valid output for an empty result
    // too; with -o the file has already been written above.
    if (records.isEmpty() && !json && !csv) {
        ctx.error(text(Msg::LogNoRecords));
        return ExitOk;
    }
    ctx.out() << QString::fromUtf8(bytes);
    ctx.out().flush();
    return ExitOk;
}

// Built at program start as a namespace-scope object. It ties the command name and the help text
// to the function log, which nothing else here calls.
CliCommandRegistrar registrar(
    {QStringLiteral("log"),
     QStringLiteral("[--serial S] [--since DATE] [--operation OP] [--result R] [--json | --csv] [-o FILE] | --server URL | --sync"),
     QStringLiteral("Show the programming log: every transfer, who made it, on which radio, and how it ended."),
     QStringLiteral(
         "Every identify, read, write, restore, reset, factory reset and dump, from the window and the command line, "
         "adds a record: time (UTC), workstation, user, operation, result (success, failed, refused, cancelled, or "
         "\"not finished\" when the program ended mid-transfer) with the message shown, the radio's model, serial, "
         "firmware and codeplug version, the profile, the SHA-256 of the memory written or read, the backup kept, "
         "the cable (a simulated radio is marked so) and the duration. Records are listed newest first; --serial, "
         "--since (YYYY-MM-DD, or YYYY-MM-DDTHH:MM, UTC), --operation (identify, read, write, restore, reset, "
         "factory-reset, dump) and --result (success, failed, refused, cancelled, \"not finished\") choose them. "
         "--json and --csv print every field under stable English names; -o FILE writes the output to FILE.\n"
         "The log is an SQLite file, $XDG_DATA_HOME/kivocps/programming-log.sqlite (or $KIVOCPS_LOG_FILE). "
         "--server postgresql://[user@]host[:port]/database stores a PostgreSQL server in the user settings "
         "(--server \"\" removes it; the address may add ?sslmode=, &connect_timeout= and a few more): the records of every workstation are kept "
         "there too, and \"log\" shows them all. The password comes from the PostgreSQL password file "
         "(~/.pgpass, or $PGPASSFILE) or $PGPASSWORD; an address with a password is refused. While the server "
         "cannot be reached the records wait in the local file and are sent, in order and once each, at the next "
         "connection; --sync sends them now (exit 1 when the server cannot be reached)."),
     log});

} // namespace
} // namespace kivo::cli
