/*
 * Resets the connected radio to factory settings through a transfer controller and waits for the
 * end. A backup is requested unless the command line turns it off. The outcome is sorted into two
 * paths: a cancelled transfer gets the exit code of a usage error, and every other result goes
 * through the exit code mapping of the transfer command line.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TransferCommandLine.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int factoryReset(CliContext& ctx, QStringList args)
{
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    QString error;
    TransferWriteOptions options;
    // The flag is negative and the option positive: without --no-backup, takeFlag gives false and
    // backup becomes true. It has to be taken out before the check below, which refuses any
    // argument left in args.
    options.backup = !takeFlag(args, {QStringLiteral("--no-backup")});
    if (!transfer.takeOptions(args, &error) || !args.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli factory-reset --yes [--no-backup] [--password P] [--trace FILE]"));
        return ExitUsage;
    }
    if (!transfer.start(nullptr, nullptr, ctx.cableSpec())) // the radio alone: no installation needed
        return ExitFailure;
    transfer.controller().factoryReset(options);
    const TransferController::Result result = transfer.controller().waitForEnd();
    // Handled before the general mapping, so that a script can tell a reset that was not confirmed
    // from one that failed.
    if (result == TransferController::Cancelled)
        return ExitUsage; // not confirmed
    return transfer.exitCode(result, ctx, StringTable::Process().Format(Msg::RadioFactoryReset));
}

CliCommandRegistrar registrar({QStringLiteral("factory-reset"), QStringLiteral("--yes [--no-backup] [options]"),
                               QStringLiteral("Return the radio on the cable to its factory settings."),
                               QStringLiteral("Asks first; --yes answers (without it the command stops with exit code 2). "
                                              "Then identifies the radio, asks for its password and keeps every block "
                                              "of its memory as a backup, as a write does; when that backup cannot be "
                                              "taken it says why and stops unless --no-backup is given (or --ask lets "
                                              "you answer). Sends the factory-reset control frame, waits 2 seconds, "
                                              "then restarts the radio as 'reset' does.\n"
                                              "--no-backup   reset without taking a backup first\n") +
                                   QString::fromLatin1(TransferCommandLine::OptionHelp),
                               factoryReset});

} // namespace
} // namespace kivo::cli
