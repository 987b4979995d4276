#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "radio/RadioProgrammer.h"

namespace kivo::cli {
namespace {

int factoryReset(CliContext& ctx, QStringList args)
{
    const bool yes = takeFlag(args, {QStringLiteral("--yes")});
    if (!args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli factory-reset --yes"));
        return ExitUsage;
    }
    if (!yes) {
        ctx.error(QStringLiteral("A factory reset returns the radio to its factory settings; confirm with --yes."));
        return ExitUsage;
    }
    RadioProgrammer programmer(ctx.cable);
    const TransferStatus outcome = programmer.runToEnd([](RadioProgrammer& p) { p.factoryReset(); });
    if (outcome.kind != TransferStatus::DoneReport) {
        ctx.error(QStringLiteral("Factory reset failed: %1").arg(outcome.describe()));
        return ExitFailure;
    }
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("factory-reset"), QStringLiteral("--yes"),
                               QStringLiteral("Return the radio on the cable to its factory settings."),
                               QStringLiteral("Needs --yes. Sends the factory-reset control frame and waits 2 seconds "
                                              "for the radio."),
                               factoryReset});

} // namespace
} // namespace kivo::cli
