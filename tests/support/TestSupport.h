#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kivo::test {

// The installation tree of the source checkout (data/).
QString sourceDataDir();

// The user-interface languages whose table data/lang/<Key>.strings is present, in key order
// ("English" always): every test that goes through the languages takes them from here, so a table
// that is added is tested as soon as it is there.
QStringList installedLanguages();

// A fresh temporary folder per test; every file a test writes goes here.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to name (creating sub-folders) and returns the full path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString& path);

// The IPC prefix the test was started with (the launcher's, see isolated-test.sh): a test that needs
// names of its own puts its prefix after it, so that what it leaves is still the launcher's to remove.
QByteArray launcherIpcPrefix();

// While it lives, every write of this process to a regular file that would take the file past
// bytes fails as on a full disk (the system's "File too large"); devices and pipes are not limited.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    qint64 m_soft = 0;
    qint64 m_hard = 0;
    void (*m_handler)(int) = nullptr;
};

} // namespace kivo::test

namespace kivo::test {

// A throw-away installation: a copy of data/ in a temporary folder, a machine hive whose
// InstallPath points at it (English default, help pane shown) and an empty user hive.
class TestInstallation {
public:
    TestInstallation();
    QString installPath() const { return m_tmp.file(QStringLiteral("install")); }
    QString machineHive() const { return m_tmp.file(QStringLiteral("machine.ini")); }
    QString userHive() const { return m_tmp.file(QStringLiteral("user.ini")); }
    // A file below the installation, e.g. file("lib/Region.stv").
    QString file(const QString& relative) const { return installPath() + QLatin1Char('/') + relative; }
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void removeFile(const QString& relative) const;
    // Rewrites a machine-hive value (REG_SZ) of the application key.
    void setMachineString(const QString& name, const QString& value) const;
    // The language of the next start, as the Language menu leaves it in the user's settings.
    void setUserLanguage(const QString& languageKey) const;

private:
    TempFolder m_tmp;
};

} // namespace kivo::test
