#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/VirtualCP.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// The radio files kept of every completed read and of the radio's memory before every write, so
// that a dealer can put a radio back as it was. Names carry the date, time, model and serial:
//   YYYYMMDD-HHMMSS_MODEL_SERIAL_KIND.radio   (KIND "read" or "before-write")
// Nothing is removed but by prune, which always keeps the newest backup of each radio.
class BackupStore {
public:
    struct Entry {
        QString path;
        QDateTime taken;
        QString model;
        QString serial;
        QString kind;
    };

    // folder empty: KIVOCPS_BACKUP_DIR, else "kivocps/backups" in the user's data folder (XDG).
    explicit BackupStore(const QString& folder = QString());

    const QString& folder() const { return m_folder; }

    // Saves radio as a backup of the image's model and serial; the path, or empty with error set.
    QString save(const RadioFile& radio, const VirtualCP& image, const QString& kind, QString* error = nullptr,
                 const QDateTime& now = QDateTime::currentDateTime());
    // Newest first.
    QList<Entry> list() const;
    // Removes the backups taken more than days before now, except the newest of each radio (model
    // and serial); returns the paths removed.
    QStringList prune(int days, const QDateTime& now = QDateTime::currentDateTime()) const;

    // The parts of a backup's file name; sequence is the n of a second backup taken in the same
    // second ("-n"), else 1. False for a name that is not a backup's.
    static bool parseName(const QString& path, Entry& entry, int& sequence);
    // The serial as names carry it.
    static QString serialText(const char serial[10]);

private:
    QString m_folder;
};

} // namespace kivo
