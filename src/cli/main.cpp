/*
 * Starts kivocps-cli: creates the application object, takes the global options off the command
 * line and hands the rest to the command named by the first remaining word. Commands add
 * themselves through static registrars, as help does here, so main needs no list of them. The
 * command line is parsed twice, first in makeApplication to learn whether the command paints, then
 * in main to fill the context. A global option that takes a value must be known to both passes, or
 * one of them would take it for the command.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliHelp.h"
#include "cli/CliPdf.h"
#include "settings/AppEnvironment.h"
#include "vbscript/ScriptEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

using namespace kivo::cli;

namespace {

// Also called directly by main for "COMMAND --help", so both spellings print the same text. Only
// the first argument is looked up.
int helpCommand(CliContext& ctx, const QStringList& args)
{
    if (args.isEmpty()) {
        CliHelp::printOverview(ctx);
        return ExitOk;
    }
    if (args == QStringList{QStringLiteral("--man")}) {
        ctx.out() << CliHelp::manualPage();
        return ExitOk;
    }
    const CliCommand* c = findCommand(args.first());
    if (!c) {
        ctx.error(QStringLiteral("Unknown command: %1").arg(args.first()));
        return ExitUsage;
    }
    ctx.out() << "Usage: kivocps-cli " << c->name << ' ' << c->usage << "\n\n" << c->summary << '\n';
    if (!c->details.isEmpty())
        ctx.out() << '\n' << c->details << '\n';
    if (c->installedDetails)
        if (const QString more = c->installedDetails(ctx); !more.isEmpty())
            ctx.out() << '\n' << more << '\n';
    // On the "COMMAND --help" path main returns this result at once, without reaching its own
    // flush.
    ctx.out().flush();
    return ExitOk;
}

CliCommandRegistrar helpRegistrar({QStringLiteral("help"), QStringLiteral("[COMMAND | --man]"),
                                   QStringLiteral("Show the commands, or the details of one."),
                                   QStringLiteral("--man prints the whole manual of kivocps-cli as a manual page "
                                                  "(roff), the one the package installs."),
                                   helpCommand});

} // namespace

// Only a command that paints gets a graphical application (from the library that holds the
// graphics, loaded for it alone), and never a window: the offscreen platform works without a
// display and lays out the same pages on every machine.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    // A copy built from argv, since QCoreApplication::arguments() needs an application that does
    // not exist yet; argc and argv stay as they were for its constructor.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    for (const char* global : {"--machine-hive", "--user-hive", "--cable"})
        takeOption(args, {QString::fromLatin1(global)});
    takeFlag(args, {QStringLiteral("-q"), QStringLiteral("--quiet")});
    const CliCommand* command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (command && command->paints && command->paints(args.mid(1))) {
        // Qt chooses its platform plugin while the application is constructed, so the variable has
        // to be set before that; a value already in the environment wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a runtime folder (a cron job, su, a container) the platform would warn about it:
        // it gets a private one for this run instead.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Static, so the folder outlives this function and is removed only after main has
            // destroyed the application. If it cannot be created, the variable stays unset.
            static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kivocps-cli-runtime-XXXXXX"));
            if (runtime.isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        }
        return CliPdf::application(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char** argv)
{
    // The application keeps a reference to argc, which therefore has to live as long as app does.
    // As the first local, app is also destroyed after ctx.
    const auto app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivocps-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVOCPS_VERSION));
    QStringList args = app->arguments().mid(1);

    CliContext ctx;
    ctx.scriptEngineCheck = kivo::vbScriptEngineCheck;
    const auto env = QProcessEnvironment::systemEnvironment();
    ctx.machineHive = takeOption(args, {QStringLiteral("--machine-hive")});
    ctx.userHive = takeOption(args, {QStringLiteral("--user-hive")});
    ctx.cable = takeOption(args, {QStringLiteral("--cable")});
    if (ctx.cable.isEmpty())
        ctx.cable = env.value(QStringLiteral("KIVOCPS_CABLE")); // else the user's chosen cable, else any
    ctx.quiet = takeFlag(args, {QStringLiteral("-q"), QStringLiteral("--quiet")});
    if (takeFlag(args, {QStringLiteral("--version")})) {
        ctx.out() << "kivocps-cli " << kivo::AppEnvironment::programVersion() << Qt::endl;
        return ExitOk;
    }

    // Both cases print the overview, but a bare call exits with ExitUsage so that a script notices
    // the missing command.
    if (args.isEmpty() || args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help")) {
        CliHelp::printOverview(ctx);
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    const QString name = args.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command) {
        ctx.error(QStringLiteral("Unknown command: %1 (see kivocps-cli --help)").arg(name));
        return ExitUsage;
    }
    // Checked after the lookup, so an unknown name with --help still ends in ExitUsage.
    if (takeFlag(args, {QStringLiteral("-h"), QStringLiteral("--help")}))
        return helpCommand(ctx, {name});
    const int code = command->run(ctx, args);
    ctx.out().flush();
    ctx.err().flush();
    return code;
}
