/*
 * Keeps a record of each transfer in a local SQLite file and copies the records to a shared
 * PostgreSQL server when one is set. open() must succeed first; begin() then inserts an unfinished
 * row, and complete() fills in its outcome and starts a sending. Each row counts its revision and
 * the last revision sent, and a row waits for the server while the second is lower, so an
 * unreachable server only delays it. records() merges the server's rows with the waiting local
 * ones. Sending can run on a background thread with database connections of its own.
 */
#include "log/ProgrammingLog.h"

#include "platform/Hive.h"
#include "platform/MessageNumbers.h"
#include "platform/RegistryConfig.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>

#include <map>
#include <pwd.h>
#include <unistd.h>

namespace kivo {

namespace {

QString text(int number, const QList<FormatArg>& args = {}) { return StringTable::Process().Format(number, args); }

// Fixed width and UTC, so comparing two stored texts also compares their times. The since filter
// and ORDER BY started_utc in SQL depend on this.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

QString timeText(const QDateTime& t) { return t.toUTC().toString(TimeFormat); }
QDateTime timeOf(const QString& s)
{
    QDateTime t = QDateTime::fromString(s, TimeFormat);
    // The Z is matched as a plain letter, so the parsed time counts as local until here. Setting
    // the spec relabels it without shifting the clock: a stored 12:00 stays 12:00, now in UTC.
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The record's columns in the order both engines store them; the key (source, seq) comes first.
const QStringList Columns = {
    QStringLiteral("source"),       QStringLiteral("seq"),          QStringLiteral("started_utc"),
    QStringLiteral("duration_ms"),  QStringLiteral("workstation"),  QStringLiteral("user_name"),
    QStringLiteral("operation"),    QStringLiteral("result"),       QStringLiteral("message_number"),
    QStringLiteral("message_text"), QStringLiteral("model"),        QStringLiteral("serial"),
    QStringLiteral("firmware"),     QStringLiteral("codeplug_version"), QStringLiteral("profile"),
    QStringLiteral("image_sha256"), QStringLiteral("backup"),       QStringLiteral("cable"),
    QStringLiteral("simulated")};

// Texts are stored as "" when empty: the columns take no NULL, so a filter on "" finds them.
QVariant textValue(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Gives the values in the order of Columns, which the statements bind by position. A negative
// duration becomes NULL, which recordOf() reads back as -1.
QVariantList valuesOf(const TransferRecord& r)
{
    QVariantList v = {r.source,
            r.sequence,
            timeText(r.started),
            r.durationMs < 0 ? QVariant() : QVariant(r.durationMs),
            r.workstation,
            r.user,
            r.operation,
            TransferRecord::resultName(r.result),
            r.messageNumber,
            r.messageText,
            r.model,
            r.serial,
            r.firmware,
            r.codeplugVersion,
            r.profile,
            r.imageSha256,
            r.backup,
            r.cable,
            int(r.simulated)};
    // A QString that was never set is null and would be bound as NULL. The invalid QVariant of an
    // unknown duration is not a string, so it passes through and stays NULL.
    for (QVariant& value : v)
        if (value.metaType().id() == QMetaType::QString)
            value = textValue(value.toString());
    return v;
}

// Reads by position, so a SELECT used with it must begin with all of Columns in their order.
// Further columns may follow, as the revision does in sendWaiting().
TransferRecord recordOf(const QSqlQuery& q)
{
    TransferRecord r;
    r.source = q.value(0).toString();
    r.sequence = q.value(1).toLongLong();
    r.started = timeOf(q.value(2).toString());
    r.durationMs = q.value(3).isNull() ? -1 : q.value(3).toLongLong();
    r.workstation = q.value(4).toString();
    r.user = q.value(5).toString();
    r.operation = q.value(6).toString();
    // A result name this program does not know reads as not finished, so the row is still shown.
    if (!TransferRecord::resultOfName(q.value(7).toString(), &r.result))
        r.result = TransferRecord::Result::NotFinished;
    r.messageNumber = q.value(8).toInt();
    r.messageText = q.value(9).toString();
    r.model = q.value(10).toString();
    r.serial = q.value(11).toString();
    r.firmware = q.value(12).toString();
    r.codeplugVersion = q.value(13).toString();
    r.profile = q.value(14).toString();
    r.imageSha256 = q.value(15).toString();
    r.backup = q.value(16).toString();
    r.cable = q.value(17).toString();
    r.simulated = q.value(18).toInt() != 0;
    return r;
}

// Never returns an empty text, since sendWaiting() takes a non-empty error as the sign that
// something failed.
QString errorOf(const QSqlError& e)
{
    const QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("unknown error") : t;
}

bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = errorOf(q.lastError());
    return false;
}

// Each step takes the file from the version before it to its own; a new file runs them all.
const QList<QStringList> LocalMigrations = {
    {QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
     QStringLiteral("INSERT INTO schema_version (version) VALUES (0)"),
     QStringLiteral("CREATE TABLE transfers (seq INTEGER PRIMARY KEY AUTOINCREMENT, started_utc TEXT NOT NULL, "
                    "duration_ms INTEGER, workstation TEXT NOT NULL, user_name TEXT NOT NULL, operation TEXT NOT NULL, "
                    "result TEXT NOT NULL, message_number INTEGER NOT NULL DEFAULT 0, message_text TEXT NOT NULL DEFAULT '', "
                    "model TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '', firmware TEXT NOT NULL DEFAULT '', "
                    "codeplug_version TEXT NOT NULL DEFAULT '', profile TEXT NOT NULL DEFAULT '', "
                    "image_sha256 TEXT NOT NULL DEFAULT '', backup TEXT NOT NULL DEFAULT '')"),
     QStringLiteral("CREATE INDEX transfers_serial ON transfers (serial)")},
    // The shared log: the file's own id, the cable, and what was sent of each record.
    {QStringLiteral("CREATE TABLE log_source (id TEXT NOT NULL)"),
     QStringLiteral("INSERT INTO log_source (id) VALUES ('%1')"),
     QStringLiteral("ALTER TABLE transfers ADD COLUMN source TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("UPDATE transfers SET source = (SELECT id FROM log_source)"),
     QStringLiteral("ALTER TABLE transfers ADD COLUMN cable TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE transfers ADD COLUMN simulated INTEGER NOT NULL DEFAULT 0"),
     QStringLiteral("ALTER TABLE transfers ADD COLUMN revision INTEGER NOT NULL DEFAULT 1"),
     QStringLiteral("ALTER TABLE transfers ADD COLUMN sent_revision INTEGER NOT NULL DEFAULT 0")},
};

// Run before every sending, so each statement must do no harm when repeated. The version row goes
// only into an empty table, which leaves a version written by a newer program in place for the
// check that follows. The column names must agree with Columns.
const QStringList ServerTables = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS kivo_log_schema (version INTEGER NOT NULL)"),
    QStringLiteral("INSERT INTO kivo_log_schema (version) SELECT %1 WHERE NOT EXISTS (SELECT 1 FROM kivo_log_schema)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS kivo_programming_log (source TEXT NOT NULL, seq BIGINT NOT NULL, "
                   "started_utc TEXT NOT NULL, duration_ms BIGINT, workstation TEXT NOT NULL, user_name TEXT NOT NULL, "
                   "operation TEXT NOT NULL, result TEXT NOT NULL, message_number INTEGER NOT NULL, message_text TEXT NOT NULL, "
                   "model TEXT NOT NULL, serial TEXT NOT NULL, firmware TEXT NOT NULL, codeplug_version TEXT NOT NULL, "
                   "profile TEXT NOT NULL, image_sha256 TEXT NOT NULL, backup TEXT NOT NULL, cable TEXT NOT NULL, "
                   "simulated INTEGER NOT NULL, PRIMARY KEY (source, seq))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS kivo_programming_log_serial ON kivo_programming_log (serial)"),
};

// A port of -1 means that none was given; openServer() then leaves the driver's default in force.
struct ServerAddress {
    QString host, database, user;
    int port = -1;
    QStringList options; // libpq "key=value"
};

bool parseServer(const QString& address, ServerAddress* out, QString* error)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // The path must be a slash and one database name: "/log" passes, while "/" is too short and
    // "/log/x" has a second slash.
    if (!url.isValid() || (scheme != QLatin1String("postgresql") && scheme != QLatin1String("postgres"))
        || url.path().size() < 2 || url.path().indexOf(QLatin1Char('/'), 1) >= 0) {
        *error = text(Msg::LogServerAddressInvalid, {address});
        return false;
    }
    // A password is refused both here and as a query option, because the address is stored and
    // shown in messages as it stands.
    if (!url.password().isEmpty()) {
        *error = text(Msg::LogServerAddressHasPassword);
        return false;
    }
    ServerAddress a;
    a.host = url.host();
    a.port = url.port();
    a.database = url.path().mid(1);
    a.user = url.userName();
    bool timeout = false;
    static const QStringList taken = {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("sslmode"), QStringLiteral("sslrootcert"),
                                      QStringLiteral("connect_timeout"), QStringLiteral("application_name")};
    // Query options are read after the URL's own parts, so a host or port given here replaces the
    // one before the path.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password")) {
            *error = text(Msg::LogServerAddressHasPassword);
            return false;
        }
        // The options are later joined with semicolons for the Qt driver, so a value containing
        // one would split into two options.
        if (!taken.contains(key) || value.contains(QLatin1Char(';'))) {
            *error = text(Msg::LogServerOptionNotTaken, {key});
            return false;
        }
        if (key == QLatin1String("host"))
            a.host = value; // a socket folder
        else if (key == QLatin1String("port"))
            a.port = value.toInt();
        else
            a.options << key + QLatin1Char('=') + value;
        timeout = timeout || key == QLatin1String("connect_timeout");
    }
    // Without a limit of its own, an unreachable server could hold up the caller for as long as
    // the system lets a connection attempt last. The value is in seconds.
    if (!timeout)
        a.options << QStringLiteral("connect_timeout=5");
    if (out)
        *out = a;
    return true;
}

// What an address is shown as: never more than it holds (it holds no password).
QString shownServer(const QString& address) { return address; }

// Owns one named Qt connection for the length of a scope. Queries on it must be declared after it,
// so that they are destroyed first, and it must be used on the thread that made it.
class Connection {
public:
    Connection(const QString& name, const QString& driver) : m_name(name) { m_db = QSqlDatabase::addDatabase(driver, name); }
    ~Connection()
    {
        m_db.close();
        // Qt wants no handle left when a connection is removed, so the member is replaced by an
        // empty one before removeDatabase().
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase& db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

bool openLocal(Connection& c, const QString& file, QString* error)
{
    c.db().setDatabaseName(file);
    // The sender and the log's main connection may write to the same file at once. The one that
    // finds it locked waits up to 5000 ms instead of failing at once.
    c.db().setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!c.db().open()) {
        *error = errorOf(c.db().lastError());
        return false;
    }
    return true;
}

// The address is parsed again on each opening, so a stored address that is not valid fails here
// with the same message as in checkServerAddress().
bool openServer(Connection& c, const QString& address, QString* error)
{
    ServerAddress a;
    if (!parseServer(address, &a, error))
        return false;
    c.db().setHostName(a.host);
    if (a.port > 0)
        c.db().setPort(a.port);
    c.db().setDatabaseName(a.database);
    c.db().setUserName(a.user);
    c.db().setConnectOptions(a.options.join(QLatin1Char(';')));
    if (!c.db().open()) {
        *error = errorOf(c.db().lastError());
        return false;
    }
    QSqlQuery(c.db()).exec(QStringLiteral("SET client_min_messages TO WARNING")); // no "already exists" on stderr
    return true;
}

// Returns -1 when the table does not exist. A table without rows gives 0, because MAX is then NULL
// and toInt() turns that into 0.
int schemaVersion(QSqlDatabase& db, const QString& table)
{
    if (!db.tables().contains(table))
        return -1;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Builds the condition with one placeholder for each filter that is set and appends the values to
// binds in the same order. A serial and a result give " WHERE serial = ? AND result = ?" and two
// values; no filter gives an empty text, which records() tests for. The column names are the same
// in both databases, so one condition serves both.
QString whereOf(const ProgrammingLog::Filter& f, QVariantList& binds)
{
    QStringList parts;
    if (!f.serial.isEmpty()) {
        parts << QStringLiteral("serial = ?");
        binds << f.serial;
    }
    if (f.since.isValid()) {
        parts << QStringLiteral("started_utc >= ?");
        binds << timeText(f.since);
    }
    if (!f.operation.isEmpty()) {
        parts << QStringLiteral("operation = ?");
        binds << f.operation;
    }
    if (!f.result.isEmpty()) {
        parts << QStringLiteral("result = ?");
        binds << f.result;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Appends to out without clearing it, so a caller that reuses a list must empty it first. error
// must not be null.
bool select(QSqlDatabase& db, const QString& sql, const QVariantList& binds, QList<TransferRecord>& out, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = errorOf(q.lastError());
        return false;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = errorOf(q.lastError());
        return false;
    }
    while (q.next())
        out << recordOf(q);
    return true;
}

} // namespace

// Only fills in the options left empty; the file is not touched before open(). The connection name
// is fixed here and holds the id of the current thread, so the log should be opened and used on
// the thread that constructs it.
ProgrammingLog::ProgrammingLog(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    if (m_options.file.isEmpty())
        m_options.file = defaultFile();
    if (m_options.workstation.isEmpty())
        m_options.workstation = defaultWorkstation();
    if (m_options.user.isEmpty())
        m_options.user = currentUser();
    m_localName = connectionName("local");
}

ProgrammingLog::~ProgrammingLog()
{
    // The sender thread uses this object's members, so it must have ended before anything is taken
    // down.
    waitForSending();
    if (QSqlDatabase::contains(m_localName)) {
        QSqlDatabase::database(m_localName, false).close();
        QSqlDatabase::removeDatabase(m_localName);
    }
}

// Qt connection names are global to the process and a connection belongs to one thread. The
// object's address and the thread id keep two logs, or two threads of one log, from sharing a
// name.
QString ProgrammingLog::connectionName(const char* kind) const
{
    return QStringLiteral("kivo-log-%1-%2-%3")
        .arg(QString::fromLatin1(kind))
        .arg(quintptr(this), 0, 16)
        .arg(quintptr(QThread::currentThreadId()), 0, 16);
}

// The log's own variable wins and names the whole file path. Otherwise the file goes below
// XDG_DATA_HOME, or below ~/.local/share when that is not set.
QString ProgrammingLog::defaultFile()
{
    const QString env = qEnvironmentVariable("KIVOCPS_LOG_FILE");
    if (!env.isEmpty())
        return env;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/kivocps/programming-log.sqlite");
}

QString ProgrammingLog::defaultWorkstation()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

// Uses the effective user, so a program run with changed rights logs the account it acts as. An id
// without an account entry is logged as its number.
QString ProgrammingLog::currentUser()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(geteuid());
}

bool ProgrammingLog::checkServerAddress(const QString& address, QString* error) { return parseServer(address, nullptr, error); }

namespace {
QString logKey() { return RegistryConfig::applicationKey() + QStringLiteral("\\ProgrammingLog"); }
} // namespace

QString ProgrammingLog::storedServer(const Hive& user) { return user.readString(logKey(), QStringLiteral("Server")); }

// Returns false when either step fails; the value is not attempted if the key could not be made.
bool ProgrammingLog::storeServer(Hive& user, const QString& address)
{
    return user.createKey(logKey()) && user.setValue(logKey(), QStringLiteral("Server"), RegValue::sz(address));
}

// The signal is emitted on the calling thread. That is the sender thread when sync() runs in the
// background, so a receiver connected directly runs there too.
void ProgrammingLog::say(int number, const QString& message) { emit notice(number, message); }

// Prepares the folder, opens the file, brings its schema up to date and reads the file's id.
// m_open is set only at the very end, and until then the other methods do nothing or return empty
// results.
bool ProgrammingLog::open(QString* error)
{
    auto fail = [&](const QString& reason) {
        *error = text(Msg::LogCannotOpen, {m_options.file, reason});
        return false;
    };
    const QString folder = QFileInfo(m_options.file).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return fail(text(Msg::CannotCreateFolder, {folder, QStringLiteral("")}).trimmed());
        // Only a folder made by this call is narrowed to its owner; one that was already there
        // keeps its permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A second call reuses the registered connection, as adding the same name again would replace
    // it while it may be in use.
    QSqlDatabase db = QSqlDatabase::contains(m_localName) ? QSqlDatabase::database(m_localName, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_localName);
    db.setDatabaseName(m_options.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(errorOf(db.lastError()));
    const int version = schemaVersion(db, QStringLiteral("schema_version"));
    // A file written by a newer program is closed unchanged, since its columns may mean something
    // this program does not know.
    if (version > LocalSchemaVersion) {
        db.close();
        *error = text(Msg::LogSchemaNewer, {m_options.file, version, LocalSchemaVersion});
        return false;
    }
    if (version < LocalSchemaVersion) {
        // All steps share one transaction, so a failure in any of them leaves the file at the
        // version it had.
        if (!db.transaction())
            return fail(errorOf(db.lastError()));
        QSqlQuery q(db);
        QString reason;
        // Used only by the step that creates log_source. A file already past that step keeps the
        // id it has, which matters because the id is half of each record's key on the server.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The version is also the index of the next step: a new file has -1 and starts at 0, while
        // a file at version 1 starts at LocalMigrations[1]. LocalSchemaVersion must therefore not
        // exceed the number of steps.
        for (int step = std::max(version, 0); step < LocalSchemaVersion; ++step) {
            for (QString sql : LocalMigrations[step]) {
                if (sql.contains(QLatin1String("'%1'")))
                    sql = sql.arg(id);
                if (!exec(q, sql, &reason)) {
                    db.rollback();
                    return fail(reason);
                }
            }
            if (!exec(q, QStringLiteral("UPDATE schema_version SET version = %1").arg(step + 1), &reason)) {
                db.rollback();
                return fail(reason);
            }
        }
        if (!db.commit())
            return fail(errorOf(db.lastError()));
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id FROM log_source")) || !q.next())
        return fail(errorOf(q.lastError()));
    m_source = q.value(0).toString();
    m_open = true;
    return true;
}

// Returns the new row's seq, which the caller passes to complete(), or 0 when nothing was stored.
// AUTOINCREMENT starts at 1 and does not reuse numbers, so 0 cannot be a real key.
qint64 ProgrammingLog::begin(const TransferRecord& record)
{
    if (!m_open)
        return 0;
    QSqlDatabase db = QSqlDatabase::database(m_localName, false);
    QSqlQuery q(db);
    // Drops source and seq, leaving 17 columns: source is bound separately and SQLite assigns seq.
    // The indexes below count from started_utc as 0, so a change to the order of Columns must be
    // followed here.
    QStringList columns = Columns.mid(2);
    QVariantList values = valuesOf(record).mid(2);
    values[1] = QVariant(); // duration: not finished
    values[2] = m_options.workstation;
    values[3] = m_options.user;
    values[5] = TransferRecord::resultName(TransferRecord::Result::NotFinished);
    q.prepare(QStringLiteral("INSERT INTO transfers (source, %1) VALUES (?%2)")
                  .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())));
    q.addBindValue(m_source);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        say(Msg::LogRecordNotKept, text(Msg::LogRecordNotKept, {errorOf(q.lastError())}));
        return 0;
    }
    // Sent with the record's outcome; one that never gets one goes with the next that does.
    return q.lastInsertId().toLongLong();
}

// Ignores the key 0 of a begin() that failed, so a transfer can go on without its log row. All
// other columns are overwritten, so the record must be complete: a field left empty here erases
// what begin() stored.
void ProgrammingLog::complete(qint64 key, const TransferRecord& record)
{
    if (!m_open || key <= 0)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_localName, false);
    QSqlQuery q(db);
    // Who and where stay as begin() wrote them.
    QStringList sets;
    QVariantList values;
    const QVariantList all = valuesOf(record);
    for (int i = 2; i < Columns.size(); ++i) {
        if (Columns[i] == QLatin1String("workstation") || Columns[i] == QLatin1String("user_name"))
            continue;
        sets << Columns[i] + QStringLiteral(" = ?");
        values << all[i];
    }
    // Raising the revision is what makes the row wait for sending, even if its unfinished state
    // has already reached the server.
    q.prepare(QStringLiteral("UPDATE transfers SET %1, revision = revision + 1 WHERE seq = ?").arg(sets.join(QStringLiteral(", "))));
    for (const QVariant& v : values)
        q.addBindValue(v);
    q.addBindValue(key);
    // An UPDATE that matches no row is not an SQL error, so the count is checked too; the notice
    // then names the key for want of an error text.
    if (!q.exec() || q.numRowsAffected() != 1) {
        say(Msg::LogRecordNotKept, text(Msg::LogRecordNotKept, {q.lastError().isValid() ? errorOf(q.lastError()) : QString::number(key)}));
        return;
    }
    sendLater();
}

void ProgrammingLog::sendLater()
{
    if (m_options.server.isEmpty())
        return;
    // A server that did not answer is tried again only after a while, so a series of radios does
    // not wait for its time-out at every radio; sync() tries at once.
    if (QDateTime::currentMSecsSinceEpoch() < m_retryAfter)
        return;
    if (!m_options.sendInBackground) {
        sync();
        return;
    }
    // Set before the running flag is tested, so that a sender still in its loop finds the request.
    // In the other order it could stop between the two steps and miss it.
    m_sendAgain = true;
    if (m_senderRunning.exchange(true))
        return; // the running sender goes round once more
    // The old thread has finished or is about to, but assigning to a std::thread that is still
    // joinable would end the program.
    if (m_sender.joinable())
        m_sender.join();
    m_sender = std::thread([this] {
        while (m_sendAgain.exchange(false))
            sync();
        m_senderRunning = false;
        // A request that came while the flag was still set.
        if (m_sendAgain && !m_senderRunning.exchange(true)) {
            while (m_sendAgain.exchange(false))
                sync();
            m_senderRunning = false;
        }
    });
}

void ProgrammingLog::waitForSending()
{
    if (m_sender.joinable())
        m_sender.join();
}

ProgrammingLog::SyncOutcome ProgrammingLog::sync()
{
    // Direct calls and the background sender can overlap. The second one waits here and then reads
    // the waiting rows afresh, so it does not send again what the first has marked.
    std::lock_guard<std::mutex> lock(m_sending);
    SyncOutcome outcome = sendWaiting();
    m_retryAfter = outcome.reached || m_options.server.isEmpty() ? 0 : QDateTime::currentMSecsSinceEpoch() + RetryAfterMs;
    // Comparing with the previous outcome reports an outage once, when it begins, and not at every
    // record. A single record sent is mentioned only if the attempt before it had failed.
    const bool wasReached = m_lastReached.exchange(outcome.reached);
    if (!m_options.server.isEmpty() && !outcome.reached && wasReached)
        say(Msg::LogServerUnreachable,
            text(Msg::LogServerUnreachable, {shownServer(m_options.server), outcome.error, outcome.waiting}));
    else if (outcome.sent > 1 || (outcome.sent > 0 && !wasReached)) // more than the record just completed
        say(Msg::LogRecordsSent, text(Msg::LogRecordsSent, {outcome.sent, shownServer(m_options.server)}));
    return outcome;
}

// Collects the waiting rows, opens the server, creates its tables if needed and sends the rows in
// order of seq. An early return leaves reached false, with waiting holding the count if the rows
// had been read.
ProgrammingLog::SyncOutcome ProgrammingLog::sendWaiting()
{
    SyncOutcome outcome;
    if (!m_open)
        return outcome;
    // Opens its own connection, since this may run on the sender thread, where the one made by
    // open() must not be used.
    Connection local(connectionName("sync-local"), QStringLiteral("QSQLITE"));
    if (!openLocal(local, m_options.file, &outcome.error))
        return outcome;
    QList<std::pair<TransferRecord, qint64>> waiting; // the record and the revision to send
    {
        // Kept in its own block so that the read on the file ends before the slow work with the
        // server and the updates that mark rows as sent.
        QSqlQuery q(local.db());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1, revision FROM transfers WHERE sent_revision < revision ORDER BY seq")
                        .arg(Columns.join(QStringLiteral(", "))))) {
            outcome.error = errorOf(q.lastError());
            return outcome;
        }
        // recordOf() uses positions 0 to 18, so the revision stands at 19, the size of Columns.
        while (q.next())
            waiting.append({recordOf(q), q.value(Columns.size()).toLongLong()});
    }
    outcome.waiting = int(waiting.size());
    if (m_options.server.isEmpty())
        return outcome;
    Connection server(connectionName("sync-server"), QStringLiteral("QPSQL"));
    if (!openServer(server, m_options.server, &outcome.error))
        return outcome;
    {
        QSqlQuery q(server.db());
        for (const QString& sql : ServerTables)
            if (!exec(q, sql.contains(QLatin1String("%1")) ? sql.arg(ServerSchemaVersion) : sql, &outcome.error))
                return outcome;
        const int version = schemaVersion(server.db(), QStringLiteral("kivo_log_schema"));
        if (version > ServerSchemaVersion) {
            outcome.error = text(Msg::LogServerSchemaNewer, {shownServer(m_options.server), version, ServerSchemaVersion});
            return outcome;
        }
    }
    outcome.reached = true;
    QStringList updates;
    // The key columns are left out because they are what the conflict was found on; everything
    // else takes the incoming value.
    for (const QString& c : Columns.mid(2))
        updates << c + QStringLiteral(" = EXCLUDED.") + c;
    const QString upsert = QStringLiteral("INSERT INTO kivo_programming_log (%1) VALUES (?%2) ON CONFLICT (source, seq) DO UPDATE SET %3")
                               .arg(Columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(Columns.size() - 1),
                                    updates.join(QStringLiteral(", ")));
    // Each record has its own transaction, so those sent before a failure stay sent. With three
    // waiting and the second failing, sent is 1 and waiting is 2, and the next sync() begins with
    // the second.
    for (const auto& [record, revision] : waiting) {
        if (!server.db().transaction()) {
            outcome.error = errorOf(server.db().lastError());
            break;
        }
        QSqlQuery q(server.db());
        q.prepare(upsert);
        for (const QVariant& v : valuesOf(record))
            q.addBindValue(v);
        if (!q.exec() || !server.db().commit()) {
            outcome.error = errorOf(q.lastError().isValid() ? q.lastError() : server.db().lastError());
            server.db().rollback();
            break;
        }
        // Sent: a lost acknowledgement only sends the same record again, which the upsert keeps once.
        QSqlQuery mark(local.db());
        // Marks the revision that was read, not the current one. If revision 1 was sent while
        // complete() raised the row to 2, sent_revision becomes 1 and the row still waits. The
        // last condition keeps the mark from going backwards.
        mark.prepare(QStringLiteral("UPDATE transfers SET sent_revision = ? WHERE seq = ? AND sent_revision < ?"));
        mark.addBindValue(revision);
        mark.addBindValue(record.sequence);
        mark.addBindValue(revision);
        mark.exec();
        ++outcome.sent;
        --outcome.waiting;
    }
    // A failure part of the way through also counts as not reached, so that sync() sets the pause
    // before the next automatic attempt.
    if (!outcome.error.isEmpty())
        outcome.reached = false;
    return outcome;
}

// Counts unfinished rows as well, since begin() stores them with revision 1 and sent revision 0.
// The result is also 0 when the log is not open or the query fails.
int ProgrammingLog::waitingCount()
{
    if (!m_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_localName, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM transfers WHERE sent_revision < revision")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// Returns the newest records first. Without a server the local file answers alone; with one,
// notice is set, if given, only when the server could not be read and the local records stand in
// for it.
QList<TransferRecord> ProgrammingLog::records(const Filter& filter, QString* notice)
{
    QList<TransferRecord> local;
    if (!m_open)
        return local;
    QVariantList binds;
    const QString where = whereOf(filter, binds);
    const QString order = QStringLiteral(" ORDER BY started_utc DESC, seq DESC");
    QString error;
    QSqlDatabase db = QSqlDatabase::database(m_localName, false);
    if (m_options.server.isEmpty()) {
        select(db, QStringLiteral("SELECT %1 FROM transfers").arg(Columns.join(QStringLiteral(", "))) + where + order, binds, local, &error);
        return local;
    }
    // The server's records, and this workstation's that have not reached it yet.
    select(db,
           QStringLiteral("SELECT %1 FROM transfers").arg(Columns.join(QStringLiteral(", "))) +
               (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ")) +
               QStringLiteral("sent_revision < revision") + order,
           binds, local, &error);
    // The waiting rows are read before the server is asked. A row sent in between then appears in
    // both lists and is merged below; asked the other way round, it could be missing from both.
    QList<TransferRecord> shared;
    bool reached = false;
    {
        Connection server(connectionName("query"), QStringLiteral("QPSQL"));
        if (openServer(server, m_options.server, &error) && server.db().tables().contains(QStringLiteral("kivo_programming_log")))
            reached = select(server.db(),
                             QStringLiteral("SELECT %1 FROM kivo_programming_log").arg(Columns.join(QStringLiteral(", "))) + where + order,
                             binds, shared, &error);
        else if (server.db().isOpen())
            reached = true; // nothing was ever sent there
    }
    if (!reached) {
        if (notice)
            *notice = text(Msg::LogServerShowingLocal, {shownServer(m_options.server), error});
        // The list holds only waiting rows so far. Without the server's answer the rows already
        // sent are needed too, so the whole local table is read instead.
        local.clear();
        select(db, QStringLiteral("SELECT %1 FROM transfers").arg(Columns.join(QStringLiteral(", "))) + where + order, binds, local, &error);
        return local;
    }
    std::map<std::pair<QString, qint64>, TransferRecord> merged;
    for (const TransferRecord& r : shared)
        merged[{r.source, r.sequence}] = r;
    // Local rows go in last and replace the server's copy under the same key, because a waiting
    // row is newer: the server may still hold it as not finished.
    for (const TransferRecord& r : local)
        merged[{r.source, r.sequence}] = r;
    QList<TransferRecord> out;
    for (auto& [key, r] : merged)
        out << r;
    // The map is ordered by source and seq, so the order by time must be made again. Records equal
    // in both time and sequence, from different sources, stay in the order of their source.
    std::stable_sort(out.begin(), out.end(), [](const TransferRecord& a, const TransferRecord& b) {
        return a.started != b.started ? a.started > b.started : a.sequence > b.sequence;
    });
    return out;
}

} // namespace kivo
