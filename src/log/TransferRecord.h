#pragma once

#include <QDateTime>
#include <QString>

namespace kivo {

// One transfer in the programming log: what was done to which radio, by whom, where, and how it
// ended. A record is written when the transfer starts (NotFinished) and completed when its outcome
// is known, so a transfer that never ended (a crash, a pulled plug) stays visible as such.
struct TransferRecord {
    enum class Result {
        NotFinished, // written at the start; the program ended before the outcome was known
        Succeeded,
        Failed,      // the radio or the link failed; messageNumber/messageText say why
        Refused,     // a check refused the radio or the profile before anything was sent
        Cancelled,   // the user said no
    };

    QString source;        // the log file's own id: (source, sequence) is the record's key everywhere
    qint64 sequence = 0;   // per source, from 1, in the order the transfers started
    QDateTime started;     // UTC
    qint64 durationMs = -1; // -1 while not finished
    QString workstation;
    QString user;          // the account that ran the program
    QString operation;     // "identify", "read", "write", "restore", "reset", "factory-reset", "dump"
    Result result = Result::NotFinished;
    int messageNumber = 0; // the message shown for a result other than success, else 0
    QString messageText;
    QString model;         // model code of the radio, e.g. "AAH25KDC9AA2"
    QString serial;
    QString firmware;
    QString codeplugVersion;
    QString profile;       // the profile's file name, when one was written or read into
    QString imageSha256;   // hex SHA-256 of the memory written or read
    QString backup;        // the backup file kept by this transfer
    QString cable;         // the cable choice ("ftdi", "tty:/dev/ttyUSB0", "sim:…")
    bool simulated = false; // a simulated or demo radio, not a radio on a cable

    // "not finished", "success", "failed", "refused", "cancelled": stored, printed and filtered on.
    static QString resultName(Result result);
    static bool resultOfName(const QString& name, Result* result);
    // The operations a record may hold, as stored.
    static const QStringList& operationNames();
    // The result and the operation in the user's language.
    static QString shownResult(Result result);
    static QString shownOperation(const QString& operation);
    // The record as shown to a user, one cell per column of the log's headings (message 2515), in
    // their order: the window and the command line both show it so, each choosing its columns.
    QStringList shownCells() const;
    bool operator==(const TransferRecord&) const = default;
};

} // namespace kivo
