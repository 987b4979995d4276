#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kivo::cli {

// Exit codes of kivocps-cli; part of its public interface.
enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitRefused = 3 };

class CliContext;

// One sub-command. Each command lives in its own source file and registers itself with a static
// CliCommandRegistrar, so adding a command touches no other file.
struct CliCommand {
    QString name;
    QString usage;   // arguments after the name, e.g. "FILE [-o OUT]"
    QString summary; // one line for --help
    QString details; // further lines for "help NAME" (options, outputs)
    std::function<int(CliContext&, const QStringList& args)> run;
    // True when the command paints (a PDF, say) with these arguments: it then runs in a
    // QGuiApplication on the offscreen platform instead of a QCoreApplication.
    std::function<bool(const QStringList& args)> paints = {};
    // Further lines of "help NAME" that depend on the installation (the names it knows).
    std::function<QString(CliContext&)> installedDetails = {};
};

class CliCommandRegistrar {
public:
    explicit CliCommandRegistrar(CliCommand command);
};

const QList<CliCommand>& registeredCommands();
const CliCommand* findCommand(const QString& name);

} // namespace kivo::cli
