#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "vbscript/ScriptEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <memory>

using namespace kivo::cli;

namespace {

const char* const kGlobalOptions =
    "Global options (anywhere on the line):\n"
    "  --machine-hive FILE   machine settings (default: <prefix>/etc/kivocps/machine.ini, or $KIVOCPS_MACHINE_HIVE)\n"
    "  --user-hive FILE      user settings (default: ~/.config/kivocps/user.ini, or $KIVOCPS_USER_HIVE)\n"
    "  --cable DRIVER        ftdi (default), tty:PATH or sim:RADIOFILE (or $KIVOCPS_CABLE)\n"
    "  -h, --help            this text; 'help COMMAND' for one command\n";

void printHelp(CliContext& ctx)
{
    QTextStream& out = ctx.out();
    out << "Usage: kivocps-cli [global options] COMMAND [arguments]\n\n"
        << "Programming software of the Q5 & Q7 radios, from the command line.\n\nCommands:\n";
    for (const CliCommand& c : registeredCommands())
        out << "  " << (c.name + QLatin1Char(' ') + c.usage).leftJustified(38) << ' ' << c.summary << '\n';
    out << '\n' << kGlobalOptions
        << "\nFiles: inputs must be regular files (a FIFO or a device is refused). An output file is replaced\n"
        << "only once the whole new one is on the disk; a FIFO or a character device is written into, never\n"
        << "replaced; a link is written through.\n"
        << "\nExit codes: 0 success, 1 failure, 2 wrong usage, 3 refused by a rule of the profile.\n";
}

int helpCommand(CliContext& ctx, const QStringList& args)
{
    if (args.isEmpty()) {
        printHelp(ctx);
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
    ctx.out().flush();
    return ExitOk;
}

CliCommandRegistrar helpRegistrar({QStringLiteral("help"), QStringLiteral("[COMMAND]"),
                                   QStringLiteral("Show the commands, or the details of one."), QString(), helpCommand});

} // namespace

// Only a command that paints gets a graphical application, and never a window: the offscreen
// platform works without a display and lays out the same pages on every machine.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    for (const char* global : {"--machine-hive", "--user-hive", "--cable"})
        takeOption(args, {QString::fromLatin1(global)});
    const CliCommand* command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (command && command->paints && command->paints(args.mid(1))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int main(int argc, char** argv)
{
    const auto app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kivocps-cli"));
    QStringList args = app->arguments().mid(1);

    CliContext ctx;
    ctx.scriptEngineCheck = kivo::VBScriptEngineCheck;
    const auto env = QProcessEnvironment::systemEnvironment();
    ctx.machineHive = takeOption(args, {QStringLiteral("--machine-hive")});
    ctx.userHive = takeOption(args, {QStringLiteral("--user-hive")});
    ctx.cable = takeOption(args, {QStringLiteral("--cable")});
    if (ctx.cable.isEmpty())
        ctx.cable = env.value(QStringLiteral("KIVOCPS_CABLE"), QStringLiteral("ftdi"));

    if (args.isEmpty() || args.first() == QLatin1String("-h") || args.first() == QLatin1String("--help")) {
        printHelp(ctx);
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    const QString name = args.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command) {
        ctx.error(QStringLiteral("Unknown command: %1 (see kivocps-cli --help)").arg(name));
        return ExitUsage;
    }
    if (takeFlag(args, {QStringLiteral("-h"), QStringLiteral("--help")}))
        return helpCommand(ctx, {name});
    const int code = command->run(ctx, args);
    ctx.out().flush();
    ctx.err().flush();
    return code;
}
