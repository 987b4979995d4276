/*
 * Keeps a tree of keys and typed values in an INI file, with keys as groups and values as tagged
 * text entries. A query parses the file afresh, or takes a cached parse when the hive is
 * read-only, then matches key and value names without regard to case and decodes the text. Changes
 * all go through one routine that takes a lock file, reads the current content, lets a callback
 * edit that copy and writes the whole file back. Queries treat an unreadable file as an empty
 * hive, while a change gives up on it.
 */
#include "platform/Hive.h"

#include "platform/CheckedFileReader.h"
#include "platform/CheckedFileWriter.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QHash>
#include <QtEndian>

#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace kivo {

namespace {

// The entry that brings a key without values into being. It is hidden from lookups and value
// lists, and refused as a value's name.
const QString kKeyMarker = QStringLiteral(".key");
const QString kSzTag = QStringLiteral("sz:");
const QString kMultiTag = QStringLiteral("multi:");
const QString kDwordTag = QStringLiteral("dword:");

// Both separators are accepted and empty parts dropped, so "\A\\B/" gives A and B. An empty list
// stands for the root.
QStringList splitKey(const QString& key)
{
    QString path = key;
    path.replace(u'\\', u'/');
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString findNoCase(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

// Escapes the percent sign along with the zero unit, or decodeUnits() would take a literal "%00"
// for a zero. "5%" followed by a zero unit becomes "5%25%00".
QString encodeUnits(QStringView units)
{
    QString out;
    out.reserve(units.size());
    for (QChar c : units) {
        if (c.unicode() == 0)
            out += QLatin1String("%00");
        else if (c == u'%')
            out += QLatin1String("%25");
        else
            out += c;
    }
    return out;
}

QString decodeUnits(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Two characters must follow the percent sign. One without a hexadecimal number after it
        // stays as it stands, so "5%" and "%zz" come through unchanged.
        if (text[i] == u'%' && i + 2 < text.size()) {
            const uint v = text.mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(v));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Low byte first on every machine, two bytes per unit: "A" becomes 41 00.
QByteArray unitsToBytes(QStringView units)
{
    QByteArray bytes(units.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i)
        qToLittleEndian<quint16>(units[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

std::optional<RegValue> decodeValue(const QString& text)
{
    if (text.startsWith(kSzTag))
        return RegValue{RegType::Sz, unitsToBytes(decodeUnits(QStringView(text).mid(kSzTag.size())))};
    if (text.startsWith(kMultiTag))
        return RegValue{RegType::MultiSz, unitsToBytes(decodeUnits(QStringView(text).mid(kMultiTag.size())))};
    if (text.startsWith(kDwordTag)) {
        bool ok = false;
        // Decimal only; a number above 4294967295 fails here and makes the value unreadable.
        const quint32 v = QStringView(text).mid(kDwordTag.size()).trimmed().toUInt(&ok);
        if (ok)
            return RegValue::dword(v);
    }
    return std::nullopt; // unknown form: unreadable
}

// Inverse of decodeValue(). The terminating zero is part of the data and goes into the file too:
// sz("Ab") is stored as "sz:Ab%00".
QString encodeValue(const RegValue& value)
{
    switch (value.type) {
    case RegType::Dword: return kDwordTag + QString::number(value.asDword().value_or(0));
    case RegType::MultiSz: return kMultiTag + encodeUnits(value.units());
    case RegType::Sz: break;
    }
    return kSzTag + encodeUnits(value.units());
}

// A hive is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxHiveBytes = 4 * 1024 * 1024;

// A read-only hive (the installation's) as last parsed, with the file it was parsed from: a start
// asks it dozens of questions, and it changes only when it is installed again. A file is kept only
// when its last change is well past, so that any later change, in place or by a new file, has a
// newer status-change time than the one kept (which no program can set back).
struct ParsedHive {
    struct stat file {};
    IniFile ini;
};

// A file renamed into place shows up by its inode even when size and modification time match the
// old one.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Guards g_parsed for the lookup and the insert only. Parsing runs outside it, so two threads may
// parse the same file and the later insert stands.
std::mutex g_parsedLock;
QHash<QString, ParsedHive> g_parsed;

// The file as it is now: empty when it does not exist, nothing when it cannot be read.
std::optional<IniFile> readHive(const QString& fileName, bool readOnly = false)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0)
        return IniFile();
    if (readOnly) {
        const std::lock_guard<std::mutex> hold(g_parsedLock);
        const auto it = g_parsed.constFind(fileName);
        if (it != g_parsed.cend() && sameFile(it->file, before))
            return it->ini;
    }
    QByteArray data;
    if (!CheckedFileReader::read(fileName, kMaxHiveBytes, data).ok())
        return std::nullopt;
    IniFile ini = IniFile::parse(data);
    struct stat after {};
    // Kept only when nothing changed the file while it was read, nor just before.
    constexpr time_t Settled = 2;
    // The second stat catches a change made during the read. With a status change at second 100, a
    // parse finished at 102 is used but not kept; one finished at 103 is kept.
    if (readOnly && ::stat(name.constData(), &after) == 0 && sameFile(before, after) &&
        ::time(nullptr) - before.st_ctim.tv_sec > Settled) {
        const std::lock_guard<std::mutex> hold(g_parsedLock);
        g_parsed.insert(fileName, {before, ini});
    }
    return ini;
}

// A hive that is a link is written through it; one that is no regular file is never replaced.
bool writeHive(const QString& fileName, const IniFile& ini)
{
    CheckedFileWriter::Options options;
    options.special = CheckedFileWriter::Special::Refuse;
    return CheckedFileWriter::write(fileName, ini.serialize(), options);
}

} // namespace

// The terminator counts as data: sz("Ab") holds 6 bytes.
RegValue RegValue::sz(const QString& text) { return {RegType::Sz, unitsToBytes(text + QChar(u'\0'))}; }

// Takes the units as they are; the caller supplies the zeros between and after the strings.
RegValue RegValue::multiSz(const QString& units) { return {RegType::MultiSz, unitsToBytes(units)}; }

// Each string gets its zero and the list one more: "a" and "b" become a, 0, b, 0, 0, which is 10
// bytes. An empty list is a single zero.
RegValue RegValue::multiSzList(const QStringList& strings)
{
    QString units;
    for (const QString& s : strings)
        units += s + QChar(u'\0');
    return multiSz(units + QChar(u'\0'));
}

RegValue RegValue::dword(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(value, bytes.data());
    return {RegType::Dword, bytes};
}

// An odd byte at the end is dropped by the division.
QString RegValue::units() const
{
    QString units(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i)
        units[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    return units;
}

std::optional<quint32> RegValue::asDword() const
{
    if (type != RegType::Dword || data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData());
}

// The outcome of one lookup, valid only for the parsed copy it was made on. The group is filled in
// for a missing key too, so that modify() can create it there.
struct Hive::Resolved {
    QString group;     // the key's path in the file's own spelling (given spelling where missing)
    bool keyExists = false;
    QString valueName; // the value's name in the file's spelling, or as given
    bool valueExists = false;
};

Hive::Hive(const QString& fileName, Access access) : m_fileName(fileName), m_access(access) {}

Hive::~Hive() = default;

// Walks down one part at a time; after the first missing part the rest keeps the given spelling.
// If the file holds "Software/Kivo", the key "SOFTWARE\kivo\New" gives the group
// "Software/Kivo/New" and keyExists false.
Hive::Resolved Hive::resolve(const IniFile& ini, const QString& key, const QString& name) const
{
    Resolved r;
    QStringList actual;
    bool exists = true;
    for (const QString& part : splitKey(key)) {
        const QString found = exists ? findNoCase(ini.childGroups(actual.join(u'/')), part) : QString();
        exists = exists && !found.isEmpty();
        actual << (exists ? found : part);
    }
    r.group = actual.join(u'/');
    // The root has no parts and never counts as an existing key, so callers that allow it must
    // test for it themselves.
    r.keyExists = exists && !actual.isEmpty();
    r.valueName = name;
    if (r.keyExists && !name.isEmpty()) {
        QStringList names = ini.childKeys(r.group);
        names.removeAll(kKeyMarker);
        const QString found = findNoCase(names, name);
        if (!found.isEmpty()) {
            r.valueName = found;
            r.valueExists = true;
        }
    }
    return r;
}

bool Hive::keyExists(const QString& key) const
{
    return resolve(readHive(m_fileName, m_access == Access::ReadOnly).value_or(IniFile()), key, QString()).keyExists;
}

// The null value tells modify() to create the key only. A key that is already there counts as
// success.
bool Hive::createKey(const QString& key) { return modify(key, QString(), nullptr); }

std::optional<RegValue> Hive::queryValue(const QString& key, const QString& name) const
{
    const IniFile ini = readHive(m_fileName, m_access == Access::ReadOnly).value_or(IniFile());
    const Resolved r = resolve(ini, key, name);
    if (!r.valueExists)
        return std::nullopt;
    // Text without a known tag gives none, just like a missing value.
    return decodeValue(ini.value(r.group + u'/' + r.valueName).value_or(QString()));
}

// Size in bytes, terminators included: 6 for sz("Ab"), 4 for a dword.
std::optional<qint64> Hive::valueSize(const QString& key, const QString& name) const
{
    const auto v = queryValue(key, name);
    if (!v)
        return std::nullopt;
    return v->data.size();
}

bool Hive::setValue(const QString& key, const QString& name, const RegValue& value)
{
    // Group and name are joined with a slash, so a name holding a separator would land in another
    // key.
    if (name.isEmpty() || name == kKeyMarker || name.contains(u'/') || name.contains(u'\\'))
        return false;
    return modify(key, name, &value);
}

// Resolves inside the callback, on the copy read under the lock. A value is never written into a
// missing key; the key must be created first.
bool Hive::modify(const QString& key, const QString& name, const RegValue* value)
{
    return change(key, [&](IniFile& ini) {
        const Resolved r = resolve(ini, key, name);
        if (value) {
            if (!r.keyExists)
                return Change::Refused;
            // Uses the file's spelling, so setting "PORT" updates an existing "Port" instead of
            // adding a second entry.
            ini.setValue(r.group + u'/' + r.valueName, encodeValue(*value));
        } else if (!r.keyExists) {
            ini.setValue(r.group + u'/' + kKeyMarker, QString());
        } else {
            return Change::Nothing;
        }
        return Change::Write;
    });
}

// All values land in a single write or none do: names are checked before the lock is taken, and a
// missing key ends the edit before anything is written.
bool Hive::setValues(const QString& key, const QList<std::pair<QString, RegValue>>& values)
{
    for (const auto& [name, value] : values)
        if (name.isEmpty() || name == kKeyMarker || name.contains(u'/') || name.contains(u'\\'))
            return false;
    return change(key, [&](IniFile& ini) {
        for (const auto& [name, value] : values) {
            // Resolved anew for each value, so a name repeated in other case meets the entry just
            // set, and the last one wins.
            const Resolved r = resolve(ini, key, name);
            if (!r.keyExists)
                return Change::Refused;
            ini.setValue(r.group + u'/' + r.valueName, encodeValue(value));
        }
        return Change::Write;
    });
}

bool Hive::change(const QString& key, const std::function<Change(IniFile&)>& edit)
{
    if (m_access == Access::ReadOnly || splitKey(key).isEmpty())
        return false;
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Read, change and write under one lock, so another writer's values are never written back
    // over with an older copy.
    QLockFile lock(info.absoluteFilePath() + QStringLiteral(".hive-lock"));
    // A lock file older than ten seconds counts as left behind by a dead writer, so the read, edit
    // and write below must stay well under that.
    lock.setStaleLockTime(10000);
    if (!lock.lock())
        return false;
    // Read without the read-only flag, which bypasses the cache and gives the edit the content as
    // it is under the lock.
    std::optional<IniFile> ini = readHive(m_fileName);
    if (!ini)
        return false; // never replace a file that could not be read
    switch (edit(*ini)) {
    case Change::Refused: return false;
    case Change::Nothing: return true;
    case Change::Write: break;
    }
    return writeHive(m_fileName, *ini);
}

// Ends at the first zero, so a multi-string gives its first string. The type is not checked: a
// dword's bytes would come out as characters, so ask readDword() first where either form may
// occur.
QString Hive::readString(const QString& key, const QString& name) const
{
    const auto v = queryValue(key, name);
    if (!v)
        return QString();
    QString units = v->units();
    const qsizetype zero = units.indexOf(QChar(u'\0'));
    if (zero >= 0)
        units.truncate(zero);
    units.truncate(MaxStringUnits);
    return units;
}

// None for a string value, even one made of digits.
std::optional<quint32> Hive::readDword(const QString& key, const QString& name) const
{
    const auto v = queryValue(key, name);
    return v ? v->asDword() : std::nullopt;
}

QStringList Hive::subKeyNames(const QString& key) const
{
    const IniFile ini = readHive(m_fileName, m_access == Access::ReadOnly).value_or(IniFile());
    const Resolved r = resolve(ini, key, QString());
    // The empty key passes and lists the top-level keys; a missing key gives an empty list.
    if (!r.keyExists && !splitKey(key).isEmpty())
        return {};
    return ini.childGroups(r.group);
}

QStringList Hive::valueNames(const QString& key) const
{
    const IniFile ini = readHive(m_fileName, m_access == Access::ReadOnly).value_or(IniFile());
    const Resolved r = resolve(ini, key, QString());
    if (!r.keyExists)
        return {};
    QStringList names = ini.childKeys(r.group);
    names.removeAll(kKeyMarker);
    return names;
}

} // namespace kivo
