/*
 * Gives the fuzz targets a private folder to write in and one started installation to run against.
 * installation() first writes a machine settings file into that folder, then starts the
 * application environment on it, and profileEnvironment() derives its data from that environment.
 * Each of these lives in a function-local static, built on first use and shared by later calls in
 * the process, so changes made through the reference from installation() persist between inputs.
 */
#include "FuzzSupport.h"

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace kivo::fuzz {

QString scratchFolder()
{
    // installation() calls this inside its own initializer, so the folder is complete first and is
    // therefore destroyed after the environment at exit.
    static QTemporaryDir folder(QStringLiteral("/tmp/kivocps-fuzz-XXXXXX"));
    return folder.path();
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    // A name may contain subfolders, but they must already exist, since opening a file doesn't
    // create them.
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile f(path);
    // A short write counts as failure too, so a target never runs on a truncated input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

AppEnvironment& installation()
{
    static std::unique_ptr<AppEnvironment> app = [] {
        const QString machine = scratchFolder() + QStringLiteral("/machine.ini");
        {
            // The inner block ends this hive's life before start() is given the same file.
            Hive hive(machine, Hive::Access::ReadWrite);
            const QString key = RegistryConfig::applicationKey();
            hive.createKey(key);
            hive.setValue(key, QStringLiteral("InstallPath"), RegValue::sz(QStringLiteral(KIVOCPS_SOURCE_DATA_DIR)));
            hive.setValue(key, QStringLiteral("DefaultLanguage"), RegValue::sz(QStringLiteral("English")));
            hive.setValue(key, QStringLiteral("ShowContextHelp"), RegValue::dword(1));
            const QString english = key + QStringLiteral("\\Language\\English");
            hive.createKey(english);
            hive.setValue(english, QStringLiteral("GUIResource"), RegValue::sz(QStringLiteral("lang/English.strings")));
        }
        AppEnvironment::Options options;
        options.machineHiveOption = machine;
        options.userHiveOption = scratchFolder() + QStringLiteral("/user.ini");
        options.sink = [](int, const QString& text) { std::fprintf(stderr, "start-up: %s\n", qPrintable(text)); };
        auto started = AppEnvironment::start(options);
        if (!started)
            std::abort();
        return started;
    }();
    return *app;
}

const ProfileEnvironment& profileEnvironment()
{
    static const ProfileEnvironment env = [] {
        ProfileEnvironment e = ProfileEnvironment::fromApp(installation());
        e.showMessage = [](int, const QString&) {};
        e.scriptError = [](const ScriptError&) {};
        return e;
    }();
    return env;
}

} // namespace kivo::fuzz
