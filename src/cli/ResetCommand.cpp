#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "radio/RadioProgrammer.h"

namespace kivo::cli {
namespace {

int reset(CliContext& ctx, QStringList args)
{
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli reset"));
        return ExitUsage;
    }
    RadioProgrammer programmer(ctx.cable);
    const TransferStatus outcome = programmer.runToEnd([](RadioProgrammer& p) { p.resetRadio(); });
    if (outcome.kind != TransferStatus::DoneReport) {
        ctx.error(QStringLiteral("Reset failed: %1").arg(outcome.describe()));
        return ExitFailure;
    }
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("reset"), QString(), QStringLiteral("Restart the radio on the cable."),
                               QStringLiteral("Sends the reset frame and waits the 2 seconds the radio takes to restart."),
                               reset});

} // namespace
} // namespace kivo::cli
