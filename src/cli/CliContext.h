#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace kivo {
class AppEnvironment;
}

namespace kivo::cli {

// What every command shares: the global options and the lazily started environment.
class CliContext {
public:
    QString machineHive; // --machine-hive FILE (or KIVOCPS_MACHINE_HIVE)
    QString userHive;    // --user-hive FILE (or KIVOCPS_USER_HIVE)
    QString cable;       // --cable ftdi|tty:PATH|sim:FILE (or KIVOCPS_CABLE)
    std::function<bool()> scriptEngineCheck; // the start-up check of the rule-script engine

    QTextStream& out();
    QTextStream& err();

    // Runs the window-free start-up (hives, setting files, region, languages) once; on failure
    // prints the message to stderr and returns null, and the command should return ExitFailure.
    AppEnvironment* environment();

    // Prints a message text to stderr.
    void error(const QString& text);

    CliContext();
    ~CliContext();

private:
    std::unique_ptr<AppEnvironment> m_env;
    bool m_envTried = false;
};

// Takes "-o FILE" / "--name VALUE" style options out of args; returns the value or a null string.
QString takeOption(QStringList& args, const QStringList& names);
bool takeFlag(QStringList& args, const QStringList& names);

} // namespace kivo::cli
