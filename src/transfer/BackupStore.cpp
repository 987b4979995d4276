#include "transfer/BackupStore.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>

namespace kivo {

namespace {

const QString TimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

QString defaultFolder()
{
    const QString env = qEnvironmentVariable("KIVOCPS_BACKUP_DIR");
    if (!env.isEmpty())
        return env;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/kivocps/backups");
}

// Only characters that are safe in a file name; a serial is read from the radio.
QString safePart(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('-');
    return out.isEmpty() ? QStringLiteral("unknown") : out;
}

} // namespace

BackupStore::BackupStore(const QString& folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder) {}

bool BackupStore::parseName(const QString& path, Entry& entry, int& sequence)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})_([^_]+)_([^_]+)_([a-z-]+?)(?:-(\\d+))?\\.radio$"));
    const auto m = pattern.match(QFileInfo(path).fileName());
    if (!m.hasMatch())
        return false;
    entry.path = path;
    entry.taken = QDateTime::fromString(m.captured(1), TimeFormat);
    entry.model = m.captured(2);
    entry.serial = m.captured(3);
    entry.kind = m.captured(4);
    sequence = m.captured(5).isEmpty() ? 1 : m.captured(5).toInt();
    return entry.taken.isValid();
}

QString BackupStore::serialText(const char serial[10])
{
    return QString::fromLatin1(serial, int(qstrnlen(serial, 10)));
}

QString BackupStore::save(const RadioFile& radio, const VirtualCP& image, const QString& kind, QString* error,
                          const QDateTime& now)
{
    const bool made = !QFileInfo(m_folder).isDir();
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = StringTable::Process().Format(Msg::CannotCreateFolder, {m_folder, qt_error_string(errno)});
        return QString();
    }
    // Radio memory is private; a folder the user named and that already exists keeps its own permissions.
    if (made)
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString base = now.toString(TimeFormat) + QLatin1Char('_') + safePart(image.modelCode().text()) + QLatin1Char('_') +
                         safePart(serialText(image.serial)) + QLatin1Char('_') + kind;
    QString path = m_folder + QLatin1Char('/') + base + QStringLiteral(".radio");
    for (int n = 2; QFileInfo::exists(path); ++n) // two backups in one second keep apart
        path = m_folder + QLatin1Char('/') + base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".radio");
    // The file holds the radio's password: private whatever the folder and umask allow. A write
    // goes ahead only on a backup that reached the disk whole and reads back as the same radio.
    CheckedFileWriter::Options options;
    options.privateFile = true;
    options.noReplace = true;
    options.readBack = true;
    if (!radio.save(path, options, error))
        return QString();
    RadioFile back;
    QString reason;
    if (!back.load(path, &reason) || back.toText() != radio.toText()) {
        if (error)
            *error = reason.isEmpty() ? StringTable::Process().Format(
                                            Msg::CannotWrite,
                                            {path, StringTable::Process().LoadString(Msg::ReadBackDiffers)})
                                      : reason;
        return QString();
    }
    return path;
}

QList<BackupStore::Entry> BackupStore::list() const
{
    // Newest first by the time in the name; within one second the later of two names ("-2" after
    // the first), then the later file, since the names alone would put "-2" behind its twin.
    struct Found {
        Entry entry;
        int sequence;
        QDateTime modified;
    };
    QList<Found> found;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.radio")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo& f : files) {
        Found e;
        if (parseName(f.absoluteFilePath(), e.entry, e.sequence)) {
            e.modified = f.lastModified();
            found.append(e);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.taken != b.entry.taken)
            return a.entry.taken > b.entry.taken;
        if (a.sequence != b.sequence)
            return a.sequence > b.sequence;
        return a.modified > b.modified;
    });
    QList<Entry> entries;
    for (const Found& e : found)
        entries.append(e.entry);
    return entries;
}

QStringList BackupStore::prune(int days, const QDateTime& now) const
{
    QStringList removed;
    const QDateTime limit = now.addDays(-days);
    QSet<QString> radios; // those whose newest backup has been seen (the list is newest first)
    for (const Entry& e : list()) {
        const QString radio = e.model + QLatin1Char('_') + e.serial;
        const bool newest = !radios.contains(radio);
        radios.insert(radio);
        if (!newest && e.taken < limit && QFile::remove(e.path))
            removed << e.path;
    }
    return removed;
}

} // namespace kivo
