#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "settings/AppEnvironment.h"
#include "transfer/TransferCommandLine.h"

namespace kivo::cli {
namespace {

int restore(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    TransferCommandLine transfer(ctx.err());
    QString error;
    if (!transfer.takeOptions(args, &error)) {
        ctx.error(error);
        return ExitUsage;
    }
    TransferWriteOptions options;
    options.verify = takeFlag(args, {QStringLiteral("--verify")});
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        ctx.error(QStringLiteral("usage: kivocps-cli restore RADIOFILE [--verify] [--password P] [--trace FILE]"));
        return ExitUsage;
    }
    RadioFile backup;
    if (!backup.load(args.first(), &error)) {
        ctx.error(QStringLiteral("%1: %2").arg(args.first(), error));
        return ExitFailure;
    }
    const auto env = profileEnvironment(ctx);
    if (!env || !transfer.start(ctx.environment(), &*env, ctx.cable))
        return ExitFailure;
    transfer.controller().Restore(backup, options);
    return transfer.exitCode(transfer.controller().waitForEnd());
}

CliCommandRegistrar registrar(
    {QStringLiteral("restore"), QStringLiteral("RADIOFILE [--verify] [options]"),
     QStringLiteral("Write a backup's memory back to the radio it was taken of."),
     QStringLiteral("RADIOFILE is a backup listed by 'backups' (or any radio file). The radio on the cable must "
                    "have the backup's model and serial number; its present memory is backed up first.\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp),
     restore});

} // namespace
} // namespace kivo::cli
