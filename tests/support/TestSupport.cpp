/*
 * Gives the tests their files and limits: temporary folders, a cap on file size that imitates a
 * full disk, and a complete throw-away installation. TestInstallation builds on the rest: it
 * copies the source data into its TempFolder, then writes a machine hive that points at the copy
 * and registers each language that has a string table. Its setters reopen the hives on each call,
 * so nothing is held open between them.
 */
#include "TestSupport.h"

#include "platform/Languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace kivo::test {

QString sourceDataDir() { return QStringLiteral(KIVOCPS_SOURCE_DATA_DIR); }

// Follows the order of Languages::keys() and leaves out a language without a .strings file.
QStringList installedLanguages()
{
    QStringList installed;
    for (const QString& key : Languages::keys())
        if (QFileInfo::exists(sourceDataDir() + QStringLiteral("/lang/") + key + QStringLiteral(".strings")))
            installed << key;
    return installed;
}

// QTemporaryDir replaces the XXXXXX with a unique ending and deletes the folder with the object.
TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/kivocps-test-XXXXXX"))
{
    EXPECT_TRUE(m_dir.isValid());
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const
{
    const QString full = file(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return full;
}

QByteArray launcherIpcPrefix()
{
    // Read once and kept: a later change of the variable in this process is not seen.
    static const QByteArray prefix = qgetenv("KIVOCPS_IPC_PREFIX");
    return prefix;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    m_soft = qint64(old.rlim_cur);
    m_hard = qint64(old.rlim_max);
    m_handler = ::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit again,
    // so the destructor could not undo a lower one.
    const struct rlimit limit {rlim_t(bytes), old.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    const struct rlimit old {rlim_t(m_soft), rlim_t(m_hard)};
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, m_handler);
}

} // namespace kivo::test

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"

namespace kivo::test {

namespace {
// Copies the folder recursively. Hidden entries are left out, and QFile::copy does not overwrite a
// file that already exists.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}
} // namespace

TestInstallation::TestInstallation()
{
    copyTree(sourceDataDir(), installPath());
    // the help files are built, not kept in data/
    const QDir built(QStringLiteral(KIVOCPS_BUILT_HELP_DIR));
    for (const QFileInfo& help : built.entryInfoList({QStringLiteral("*.qch")}, QDir::Files))
        QFile::copy(help.filePath(), file(QStringLiteral("help/") + help.fileName()));
    Hive machine(machineHive(), Hive::Access::ReadWrite);
    const QString app = RegistryConfig::applicationKey();
    machine.createKey(app);
    machine.setValue(app, QStringLiteral("InstallPath"), RegValue::sz(installPath()));
    machine.setValue(app, QStringLiteral("DefaultLanguage"), RegValue::sz(QStringLiteral("English")));
    machine.setValue(app, QStringLiteral("ShowContextHelp"), RegValue::dword(1));
    for (const QString& language : installedLanguages()) {
        // For German the key ends in \Language\German and names lang/German.strings and
        // help/German.qch, both relative to the installation.
        const QString key = app + QStringLiteral("\\Language\\") + language;
        machine.createKey(key);
        machine.setValue(key, QStringLiteral("GUIResource"), RegValue::sz(QStringLiteral("lang/%1.strings").arg(language)));
        machine.setValue(key, QStringLiteral("HelpFileName"), RegValue::sz(QStringLiteral("help/%1.qch").arg(language)));
    }
}

void TestInstallation::writeFile(const QString& relative, const QByteArray& bytes) const
{
    // QFile::copy keeps permissions, so a copied file may be read-only; removing it first lets the
    // write create a new one.
    QFile::remove(file(relative));
    m_tmp.write(QStringLiteral("install/") + relative, bytes);
}

void TestInstallation::removeFile(const QString& relative) const { QFile::remove(file(relative)); }

void TestInstallation::setMachineString(const QString& name, const QString& value) const
{
    Hive machine(machineHive(), Hive::Access::ReadWrite);
    machine.setValue(RegistryConfig::applicationKey(), name, RegValue::sz(value));
}

void TestInstallation::setUserLanguage(const QString& languageKey) const
{
    Hive user(userHive(), Hive::Access::ReadWrite);
    // The user hive starts without the application key, unlike the machine hive, whose key the
    // constructor made.
    user.createKey(RegistryConfig::applicationKey());
    user.setValue(RegistryConfig::applicationKey(), QStringLiteral("CurrentLanguage"), RegValue::sz(languageKey));
}

} // namespace kivo::test
