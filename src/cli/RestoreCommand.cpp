/*
 * Writes a saved radio file back to the connected radio. The file is loaded completely before the
 * transfer is started, so an unreadable backup ends the command before the controller exists.
 * After that the controller does the work, and exitCode turns its result into the exit code and,
 * on success, the closing line.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/TransferCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int restore(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    if (!takeTransferOptions(ctx, transfer, args))
        return ExitUsage;
    TransferWriteOptions options;
    // The flag's value is dropped and options keep their defaults. Taking it out still matters, as
    // it would otherwise count as a second argument in the check below.
    takeFlag(args, {QStringLiteral("--verify")}); // every restore is verified
    // A leftover argument with a leading dash is an unknown option, so it is refused instead of
    // being opened as a file.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        ctx.error(QStringLiteral("usage: kivocps-cli restore RADIOFILE [--verify] [--password P] [--trace FILE]"));
        return ExitUsage;
    }
    RadioFile backup;
    if (!loadRadioFile(ctx, args.first(), backup)) // the reason names the file
        return ExitFailure;
    const auto env = startTransfer(ctx, transfer);
    if (!env)
        return ExitFailure;
    transfer.controller().restore(backup, options);
    // The text is built in either case, but exitCode prints it only on success.
    return transfer.exitCode(transfer.controller().waitForEnd(), ctx,
                             StringTable::Process().Format(Msg::RestoredToRadio, {args.first()}));
}

CliCommandRegistrar registrar(
    {QStringLiteral("restore"), QStringLiteral("RADIOFILE [--verify] [options]"),
     QStringLiteral("Write a backup's memory back to the radio it was taken of."),
     QStringLiteral("RADIOFILE is a backup listed by 'backups' (or any radio file holding at least the blocks a read "
                    "takes). The radio on the cable must have the backup's model and serial number; its present "
                    "memory is backed up first. Every block a write can change is written back and every block of "
                    "the backup is read back: \"Verified\" only when the radio's memory equals the backup, "
                    "otherwise the blocks that differ and exit code 1. --verify is accepted and changes nothing.\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp),
     restore});

} // namespace
} // namespace kivo::cli
