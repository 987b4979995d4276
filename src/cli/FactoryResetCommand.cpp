#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TransferCommandLine.h"

namespace kivo::cli {
namespace {

int factoryReset(CliContext& ctx, QStringList args)
{
    TransferCommandLine transfer(ctx.err());
    QString error;
    if (!transfer.takeOptions(args, &error) || !args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli factory-reset --yes [--trace FILE]"));
        return ExitUsage;
    }
    if (!transfer.start(nullptr, nullptr, ctx.cable)) // the radio alone: no installation needed
        return ExitFailure;
    transfer.controller().FactoryReset();
    const TransferController::Result result = transfer.controller().waitForEnd();
    if (result == TransferController::Cancelled)
        return ExitUsage; // not confirmed
    return transfer.exitCode(result);
}

CliCommandRegistrar registrar({QStringLiteral("factory-reset"), QStringLiteral("--yes [--trace FILE]"),
                               QStringLiteral("Return the radio on the cable to its factory settings."),
                               QStringLiteral("Asks first; --yes answers (without it the command stops with exit code 2). "
                                              "Sends the factory-reset control frame, waits 2 seconds, then restarts "
                                              "the radio as 'reset' does."),
                               factoryReset});

} // namespace
} // namespace kivo::cli
