#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kivo {

class IniFile;

enum class RegType { Sz, Dword, MultiSz };

// One typed registry value with its raw data exactly as the registry would hold it: UTF-16LE
// units for REG_SZ and REG_MULTI_SZ (terminators included only when stored), four little-endian
// bytes for REG_DWORD.
struct RegValue {
    RegType type = RegType::Sz;
    QByteArray data;

    static RegValue sz(const QString& text);         // the text and one terminating zero unit
    static RegValue multiSz(const QString& units);   // exactly these units, nothing added
    static RegValue multiSzList(const QStringList& strings); // each string zero-terminated, then a final zero
    static RegValue dword(quint32 value);

    QString units() const; // the data as UTF-16 units (zero units included)
    std::optional<quint32> asDword() const;
    bool operator==(const RegValue&) const = default;
};

// A registry hive kept in an INI file (QSettings' syntax, see IniFile). Keys are paths such as
// "Software\Corvalle\Kivo BR China Dealer CPS\Language\German" ("\" or "/" between the names);
// key and value names compare without regard to case, keeping the spelling of whoever created them.
//
// Encoding of a value in the file (readable, typed, exact):
//   REG_SZ        sz:<units>       e.g.  DefaultLanguage=sz:English%00
//   REG_MULTI_SZ  multi:<units>    e.g.  DealerInfoLeft=multi:Shop%00Street%00%00
//   REG_DWORD     dword:<decimal>  e.g.  ShowContextHelp=dword:1
// where <units> are the UTF-16 units of the data, a zero unit written %00 and "%" written %25, so
// the byte size of the data is always known. Values holding "," must be quoted in hand-written
// files (QSettings reads an unquoted comma as a list). A key without values keeps the marker
// value ".key" so that it exists; the marker is no value of the key.
//
// Every operation of a writable hive reads the file afresh (no copy is kept between operations, so a
// change another process made is seen however little the file's size and time moved); every change
// is made under an exclusive lock file as reload, change, write, so two processes writing at once
// lose no value. A change never replaces a file it could not read. A read-only hive (the machine
// hive) refuses every change; its file, once its last change is a few seconds old, is parsed once a
// process and again only when its status-change time (which no program can set back), inode, size
// or modification time differ.
class Hive {
public:
    enum class Access { ReadOnly, ReadWrite };

    Hive(const QString& fileName, Access access);
    ~Hive();
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    const QString& fileName() const { return m_fileName; }
    bool isReadOnly() const { return m_access == Access::ReadOnly; }

    bool keyExists(const QString& key) const;
    // Creates the key and every missing key above it; true when it exists afterwards.
    bool createKey(const QString& key);

    std::optional<RegValue> queryValue(const QString& key, const QString& name) const;
    // The data size in bytes, absent when the key or value is.
    std::optional<qint64> valueSize(const QString& key, const QString& name) const;
    // Stores a value in an existing key (keys are not created here).
    bool setValue(const QString& key, const QString& name, const RegValue& value);
    // Stores several values of an existing key in one write under one lock.
    bool setValues(const QString& key, const QList<std::pair<QString, RegValue>>& values);

    // The registry's string read: at most 1023 units, up to the first zero unit; "" when the key or
    // value is absent. The stored type is not examined.
    QString readString(const QString& key, const QString& name) const;
    std::optional<quint32> readDword(const QString& key, const QString& name) const;

    QStringList subKeyNames(const QString& key) const;
    QStringList valueNames(const QString& key) const;

    static constexpr int MaxStringUnits = 1023;

private:
    struct Resolved;
    Resolved resolve(const IniFile& ini, const QString& key, const QString& name) const;
    bool modify(const QString& key, const QString& name, const RegValue* value);
    enum class Change { Write, Nothing, Refused };
    bool change(const QString& key, const std::function<Change(IniFile&)>& edit);

    QString m_fileName;
    Access m_access;
};

} // namespace kivo
