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
    bool quiet = false;  // --quiet: no line saying what a command did
    std::function<bool()> scriptEngineCheck; // the start-up check of the rule-script engine

    QTextStream& out();
    QTextStream& err();

    // Runs the window-free start-up (hives, setting files, region, languages) once; on failure
    // prints the message to stderr and returns null, and the command should return ExitFailure.
    AppEnvironment* environment();
    // The same without a word on failure (for help texts).
    AppEnvironment* environmentQuietly();

    // The cable choice, a demo radio by name ("sim:demo:NAME") as the user's copy of it; empty
    // after the reason was printed.
    QString cableSpec();

    // Prints a message text to stderr, its line breaks as a terminal wants them.
    void error(const QString& text);
    // The line a command that changed something prints to say what it did, unless --quiet.
    void done(const QString& text);

    CliContext();
    ~CliContext();

private:
    std::unique_ptr<AppEnvironment> m_env;
    bool m_envTried = false;
    bool m_envQuiet = false;
};

// Text broken into lines of at most width characters at blanks, each line indented.
QString wrapped(const QString& text, int width = 100, int indent = 2);

// Takes "-o FILE" / "--name VALUE" style options out of args; returns the value or a null string.
QString takeOption(QStringList& args, const QStringList& names);
bool takeFlag(QStringList& args, const QStringList& names);

} // namespace kivo::cli
