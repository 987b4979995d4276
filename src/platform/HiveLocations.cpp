/*
 * Settles which INI file serves as the machine hive and which as the user hive. Both go through
 * pick, which takes the first source that is not empty; the paths are put together as text, and
 * whether a file exists there is not checked.
 */
#include "platform/HiveLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kivo {

namespace {

QString executableFolder()
{
    // applicationDirPath needs the application object; before one exists, the folder comes from
    // Linux's link to the running program.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString pick(const QString& option, const char* variable, QString (*fallback)())
{
    // An empty option or variable counts as not given, and the default is worked out only when
    // both are.
    if (!option.isEmpty())
        return option;
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return fallback();
}

} // namespace

HiveLocations HiveLocations::resolve(const QString& machineOption, const QString& userOption)
{
    return {pick(machineOption, "KIVOCPS_MACHINE_HIVE", &defaultMachineHive),
            pick(userOption, "KIVOCPS_USER_HIVE", &defaultUserHive)};
}

// A program in /opt/kivo/bin gives the prefix /opt/kivo.
QString HiveLocations::defaultMachineHive() { return machineHiveOfPrefix(QDir::cleanPath(executableFolder() + QStringLiteral("/.."))); }

QString HiveLocations::machineHiveOfPrefix(const QString& prefix)
{
    // An installation to /usr keeps its settings in /etc, as the system's own programs do.
    if (QDir::cleanPath(prefix) == QLatin1String("/usr"))
        return QStringLiteral("/etc/kivocps/machine.ini");
    return QDir::cleanPath(prefix + QStringLiteral("/etc/kivocps/machine.ini"));
}

QString HiveLocations::defaultUserHive()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kivocps/user.ini");
}

} // namespace kivo
