/*
 * Sends a profile file to the connected radio. Shared transfer options are taken first, then the
 * write's own flags, and the one argument left is the profile. startTransfer must precede
 * openProfile, because the profile is loaded with the environment it returns. The controller then
 * writes the document, and exitCode reports the outcome.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "cli/TransferCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int write(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    if (!takeTransferOptions(ctx, transfer, args))
        return ExitUsage;
    TransferWriteOptions options;
    options.verify = takeFlag(args, {QStringLiteral("--verify")});
    // The flag is negative and the option positive, hence the inversion: "write p --no-backup"
    // gives backup false and verify false, while plain "write p" gives backup true.
    options.backup = !takeFlag(args, {QStringLiteral("--no-backup")});
    // Both flags must be taken out before this count, or "write p --verify" would look like two
    // arguments.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        ctx.error(QStringLiteral("usage: kivocps-cli write FILE [--verify] [--no-backup] [--password P] [--yes|--no] [--trace FILE]"));
        return ExitUsage;
    }
    const auto env = startTransfer(ctx, transfer);
    if (!env)
        return ExitFailure;
    std::unique_ptr<CKivoCPSDoc> doc = openProfile(*env, args.first());
    if (!doc)
        return ExitFailure;
    // The controller gets a bare pointer; doc keeps ownership and lives until the function
    // returns, past waitForEnd.
    transfer.controller().write(doc.get(), options);
    return transfer.exitCode(transfer.controller().waitForEnd(), ctx,
                             StringTable::Process().Format(Msg::WroteToRadio, {args.first()}));
}

CliCommandRegistrar registrar(
    {QStringLiteral("write"), QStringLiteral("FILE [--verify] [--no-backup] [options]"),
     QStringLiteral("Write a profile file to the radio on the cable."),
     QStringLiteral("--verify      read back every block the write sent; a byte the radio does not hold as meant fails\n"
                    "--no-backup   skip the backup of the radio's memory that is kept before the write; without it a\n"
                    "              backup that cannot be taken stops the write (--yes does not answer that question)\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp) +
         QStringLiteral("\nThe radio must match the profile's region, clone class and band; a lower-tier radio or "
                        "a display profile on a radio without display asks first (--yes to go on)."),
     write});

} // namespace
} // namespace kivo::cli
