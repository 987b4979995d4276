#pragma once

#include "log/TransferRecorder.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kivo {

class Hive;

// The programming log: every transfer of this workstation in one SQLite file in the user's data
// folder, and, when the user named a PostgreSQL server, in the dealer's shared log there.
//
// The local file is created and migrated by open() (a schema version table; a file of a newer
// program is refused with its message, never changed). Each record has a key (source, sequence):
// source is the file's own random id, sequence counts its records. The file is also the queue of
// the server: a record is sent once it is new or changed, in sequence order, one transaction each,
// by an upsert on the key, so a record whose acknowledgement was lost is not stored twice. While
// the server cannot be reached the records wait in the file; the next sync() sends them.
//
// The window passes sendInBackground: sending runs on a thread of its own and says what it did
// through notice() (connect it queued). The command line sends at once, from complete().
//
//   ProgrammingLog log({.server = ProgrammingLog::storedServer(env.userHive())});
//   if (!log.open(&error)) ...
//   const qint64 key = log.begin(record);   // result NotFinished
//   ...
//   log.complete(key, record);              // result, duration, radio, image
//
// The server's password comes from libpq's own places (the password file, PGPASSWORD), never from
// the address: an address with a password is refused.
class ProgrammingLog : public QObject, public TransferRecorder {
    Q_OBJECT
public:
    static constexpr int LocalSchemaVersion = 2;
    static constexpr int ServerSchemaVersion = 1;

    struct Options {
        QString file = {};        // empty: defaultFile()
        QString server = {};      // "postgresql://…"; empty: this workstation only
        QString workstation = {}; // empty: the host's name
        QString user = {};        // empty: the account's name
        bool sendInBackground = false;
    };
    struct Filter {
        QString serial = {};
        QDateTime since = {};   // records started at or after it
        QString operation = {}; // one of TransferRecord::operationNames()
        QString result = {};    // one of the result names
    };
    struct SyncOutcome {
        bool reached = false; // the server answered
        int sent = 0;
        int waiting = 0;      // records still waiting afterwards
        QString error = {};        // why the server was not reached
    };

    explicit ProgrammingLog(Options options, QObject* parent = nullptr);
    ~ProgrammingLog() override;

    // Opens the local file, creating or migrating it; false with the message text.
    bool open(QString* error);
    const QString& file() const { return m_options.file; }
    const QString& server() const { return m_options.server; }
    const QString& source() const { return m_source; }

    qint64 begin(const TransferRecord& record) override;
    void complete(qint64 key, const TransferRecord& record) override;

    // Newest first. With a server: every workstation's records there and this one's still
    // waiting; when it cannot be reached, this workstation's records and notice says so.
    QList<TransferRecord> records(const Filter& filter, QString* notice = nullptr);
    // Sends every waiting record now.
    SyncOutcome sync();
    int waitingCount();
    // Waits for a send running in the background.
    void waitForSending();

    // $KIVOCPS_LOG_FILE, else "kivocps/programming-log.sqlite" in the user's data folder (XDG).
    static QString defaultFile();
    static QString defaultWorkstation();
    static QString currentUser();
    // An address "postgresql://[user@]host[:port]/database[?option=value&…]"; false with the message text.
    static bool checkServerAddress(const QString& address, QString* error);
    // The server stored in the user's settings ("" when none) and its change ("" removes it).
    static QString storedServer(const Hive& user);
    static bool storeServer(Hive& user, const QString& address);

signals:
    // A record could not be kept, or waiting records were sent; from any thread.
    void notice(int number, const QString& text);

private:
    QString connectionName(const char* kind) const;
    SyncOutcome sendWaiting();
    void sendLater();
    void say(int number, const QString& text);

    Options m_options;
    QString m_source;
    QString m_localName;
    bool m_open = false;
    std::mutex m_sending; // one send at a time, on whichever thread
    std::thread m_sender;
    std::atomic<bool> m_sendAgain{false};
    std::atomic<bool> m_senderRunning{false};
    static constexpr qint64 RetryAfterMs = 30000;
    std::atomic<qint64> m_retryAfter{0};
    std::atomic<bool> m_lastReached{true}; // the server's unreachability is said once, until it answers again
};

} // namespace kivo
