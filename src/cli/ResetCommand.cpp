/*
 * Restarts the connected radio and waits for the end of that transfer. Unlike read, write and
 * restore it uses TransferCommandLine directly, without startTransfer, because it needs no profile
 * data.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TransferCommandLine.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int reset(CliContext& ctx, QStringList args)
{
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    QString error;
    // The text in error is not shown; a malformed option and a leftover argument both get the
    // usage line.
    if (!transfer.takeOptions(args, &error) || !args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli reset [--trace FILE]"));
        return ExitUsage;
    }
    // With both pointers null, makeSetup leaves the catalog and regions unset, and openLog reads
    // the user's settings from the hives passed above.
    if (!transfer.start(nullptr, nullptr, ctx.cableSpec())) // the radio alone: no installation needed
        return ExitFailure;
    transfer.controller().reset();
    return transfer.exitCode(transfer.controller().waitForEnd(), ctx, StringTable::Process().Format(Msg::RadioRestarted));
}

CliCommandRegistrar registrar({QStringLiteral("reset"), QStringLiteral("[--trace FILE]"), QStringLiteral("Restart the radio on the cable."),
                               QStringLiteral("Sends the reset frame and waits the 2 seconds the radio takes to restart, "
                                              "then 1 second more. A failure shows its message and exits with 1."),
                               reset});

} // namespace
} // namespace kivo::cli
