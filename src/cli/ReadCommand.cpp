/*
 * Reads the connected radio into a profile, either a new file (-o) or an existing one (--into).
 * Both ways share one transfer: options are parsed, the target is checked, startTransfer sets up
 * the controller, and read and waitForEnd carry the transfer out. Only after a successful transfer
 * does keepRead save the document, so a failed one returns its exit code with no file written by
 * this command.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "cli/TransferCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

// What a read made is saved even with channels out of the band (a radio programmed elsewhere):
// edit can correct them, and write refuses the profile until then.
bool keepRead(CliContext& ctx, CKivoCPSDoc& doc, const QString& path)
{
    // The message goes out as an error, yet the result is that of the save: a profile with such
    // channels still ends in exit code 0 once it is stored.
    if (!CDataItem::AreChannelFrequenciesInBand(doc.RootItem())) {
        ctx.error(StringTable::Process().Format(Msg::ReadOutOfBand, {StringTable::Process().LoadString(Msg::FrequencyOutOfRange), path}));
        return doc.SaveWithChannelsOutOfBand(path);
    }
    return doc.DoSave(path);
}

int read(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    if (!takeTransferOptions(ctx, transfer, args))
        return ExitUsage;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const QString into = takeOption(args, {QStringLiteral("--into")});
    const bool force = takeForce(args);
    // The two emptiness tests are equal when both targets are given or both are missing, so
    // exactly one of -o and --into gets through.
    if (!args.isEmpty() || out.isEmpty() == into.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli read (-o FILE [--force] | --into FILE) [--password P] [--yes|--no] [--trace FILE]"));
        return ExitUsage;
    }
    // With --into the path is empty here, so mayReplace has to let an empty path pass.
    if (!mayReplace(ctx, out, force))
        return ExitFailure;
    const auto env = startTransfer(ctx, transfer);
    if (!env)
        return ExitFailure;
    std::unique_ptr<CKivoCPSDoc> open;
    if (!into.isEmpty()) {
        open = openProfile(*env, into);
        if (!open)
            return ExitFailure;
        // The answer is fixed beforehand because --into has already decided the question; No
        // stands for overwriting the open document.
        transfer.prompter().answerOf.insert(Msg::NewOrOverwriteProfile, Prompter::No); // overwrite the open profile
    }
    // A null document, the -o case, makes the controller create one, fetched below with
    // takeNewDocument. An open one has to stay alive until waitForEnd returns, since the
    // controller gets a bare pointer.
    transfer.controller().read(open.get());
    const TransferController::Result result = transfer.controller().waitForEnd();
    if (const int code = transfer.exitCode(result); code != ExitOk)
        return code;
    // With --into the document goes back to the path it was opened from.
    if (open)
        return keepRead(ctx, *open, open->GetPathName()) ? ExitOk : ExitFailure;
    std::unique_ptr<CKivoCPSDoc> made = transfer.controller().takeNewDocument();
    if (!made || !keepRead(ctx, *made, out))
        return ExitFailure;
    ctx.done(StringTable::Process().Format(Msg::ProfileRead, {out}));
    return ExitOk;
}

CliCommandRegistrar registrar(
    {QStringLiteral("read"), QStringLiteral("(-o FILE [--force] | --into FILE) [options]"),
     QStringLiteral("Read the radio on the cable into a new profile file, or into an existing one."),
     QStringLiteral("-o FILE       a new profile made from the radio's codeplug (an existing FILE only with --force)\n"
                    "--into FILE   replace the content of an existing profile file by the radio's\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp) +
         QStringLiteral("\nThe radio's region and codeplug version are checked first. Every completed read is also "
                        "kept as a radio file in the backup folder (see 'backups'). Values no profile may hold are "
                        "repaired and listed. Channels whose frequencies lie outside the radio's band (message "
                        "511) are kept: the profile is saved with that warning, and 'write' refuses it until "
                        "'edit' has corrected them."),
     read});

} // namespace
} // namespace kivo::cli
