#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "settings/AppEnvironment.h"
#include "transfer/TransferCommandLine.h"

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
    const auto env = profileEnvironment(ctx);
    if (!env || !transfer.start(*ctx.environment(), *env, ctx.cable))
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
