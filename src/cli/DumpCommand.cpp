/*
 * Reads the memory of the connected radio through a transfer controller and saves the result as a
 * radio file. Arguments and the output path are settled before the transfer starts, and the file
 * is saved only after the transfer has ended with ExitOk.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/TransferCommandLine.h"
#include "cli/CliFiles.h"
#include "codeplug/RadioFile.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int dump(CliContext& ctx, QStringList args)
{
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    QString error;
    if (!transfer.takeOptions(args, &error)) {
        ctx.error(error);
        return ExitUsage;
    }
    const QString outPath = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // The transfer options, the output path and the force flag have been removed by now, so
    // anything left over is an unknown argument.
    if (!args.isEmpty() || outPath.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli dump -o RADIOFILE [--force] [--password P] [--trace FILE]"));
        return ExitUsage;
    }
    // Asked before the radio is contacted, so that a refusal does not come after a long read.
    if (!mayReplace(ctx, outPath, force))
        return ExitFailure;
    if (!transfer.start(nullptr, nullptr, ctx.cableSpec())) // the radio alone: no installation needed
        return ExitFailure;
    transfer.controller().dump();
    // Waits for the transfer to end. Any code but ExitOk returns here, before save(), so a failed
    // read does not touch the output path.
    if (const int code = transfer.exitCode(transfer.controller().waitForEnd()); code != ExitOk)
        return code;
    if (!transfer.controller().dumped().save(outPath, &error)) {
        ctx.error(error);
        return ExitFailure;
    }
    ctx.done(StringTable::Process().Format(Msg::Wrote, {outPath}));
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("dump"), QStringLiteral("-o RADIOFILE [options]"),
     QStringLiteral("Read every block of the radio's memory and write it as a radio file."),
     QStringLiteral("Identifies the radio, asks for its password as 'read' does, reads every block of the memory "
                    "map (settings, frequency table, limits, factory data, compander marker, patch area and "
                    "word) with the firmware characters, restarts the radio and writes the radio file. Nothing "
                    "is written when the read fails.\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp),
     dump});

} // namespace
} // namespace kivo::cli
