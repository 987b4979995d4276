#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// The text of an INI file in the syntax QSettings reads and writes, held as an ordered list of
// values by path ("Software/Corvalle/Name"). Parsed from the bytes given and nothing else: unlike
// QSettings, which keeps a per-process copy of the file, every reader here sees what the file held
// when it read it.
//
// Read: "[Section]" lines ("General" is the top), "Key=Value" lines, ";" comments, "\" in names
// between path parts, "%XX" and "%UXXXX" in names, quoted values, backslash escapes, and unquoted
// commas (a list, read back joined with ", "). Written: one section per path above the values,
// names escaped and values quoted and escaped as QSettings writes them.
class IniFile {
public:
    static IniFile parse(QByteArrayView data);
    QByteArray serialize() const;

    std::optional<QString> value(const QString& path) const;
    void setValue(const QString& path, const QString& text);

    // The names directly below group ("" is the top), spelt as stored and sorted.
    QStringList childGroups(const QString& group) const;
    QStringList childKeys(const QString& group) const;

private:
    struct Entry {
        QString path;
        QString value;
    };
    QList<Entry> m_entries; // in file order
};

} // namespace kivo
