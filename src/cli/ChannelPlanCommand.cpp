/*
 * Carries channels between a profile and a CSV channel plan, one command for each direction. Both
 * check the arguments and the target file before the costlier start-up and opening of the profile,
 * then leave the conversion to ChannelPlan and turn its exceptions into a message and ExitFailure.
 * Import changes the opened document in memory and saves it as OUT only if at least one row went
 * in.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "plans/ChannelPlan.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

const StringTable& strings() { return StringTable::Process(); }

// Both commands append this to their details through fromLatin1, so a UTF-8 character added here
// would come out garbled. The line breaks are part of the text and are set by hand.
const char* const kPlanHelp =
    "The header names the columns, in this order (commas without blanks in the file): Location, Name,\n"
    "Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode,\n"
    "Mode, TStep, Skip, Power, Comment, URCALL, RPT1CALL, RPT2CALL, DVCODE.\n"
    "  Location   the channel number, from 1\n"
    "  Frequency  receive MHz (446.006250; also 446.00625, 446, \"446 MHz\", \"446006.25 kHz\")\n"
    "  Duplex     empty (simplex), + or - with Offset in MHz, split (Offset is the transmit MHz), off\n"
    "  Tone       empty, Tone (transmit rToneFreq), TSQL (cToneFreq both ways), DTCS (DtcsCode both\n"
    "             ways), Cross (CrossMode Tone->Tone, Tone->DTCS, DTCS->Tone, DTCS->DTCS, ->Tone,\n"
    "             ->DTCS, Tone->, DTCS->, transmit side first; RxDtcsCode is the receive code)\n"
    "  DtcsPolarity  transmit then receive, N normal, R inverted (NN, NR, RN, RR)\n"
    "  Mode       NFM (12.5 kHz) or FM (25 kHz);  Skip  empty (in the scan list) or S\n"
    "  Power      watts: written as the model's nominal watts of its low and high level (from the\n"
    "             installation's lib/NominalPower.stv; nominal figures, not what a radio measures),\n"
    "             read as the nearest level\n"
    "  TStep, Comment and the digital-voice columns are written as the model's raster and empty, and\n"
    "  not read. UTF-8, a byte-order mark and # comment lines accepted, none written; a decimal point\n"
    "  always.\n";

int exportCsv(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    // Without -o the string stays null, and writeOutput() takes an empty path as standard output.
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // Options were removed above, so the one argument left is the profile. A mistyped option
    // beside it makes two and ends in the usage line.
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli export-csv PROFILE [-o FILE] [--force]"));
        return ExitUsage;
    }
    // Asked before any work, so that a refusal doesn't come after the whole export. Standard
    // output has nothing to replace.
    if (!out.isEmpty() && !mayReplace(ctx, out, force))
        return ExitFailure;
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, args.first());
    if (!doc)
        return ExitFailure;
    // Declared outside the try because the rows are written and counted after it.
    QList<ChannelPlan::Row> rows;
    try {
        // The installation's nominal power table supplies the watts for the Power column, so the
        // environment has to be up before this.
        rows = ChannelPlan(doc->RootItem(), NominalPower::installed(env->installPath)).rows();
    } catch (const CKivoCPSException& e) {
        ctx.error(e.messageText());
        return ExitFailure;
    }
    if (!writeOutput(ctx, out, ChannelPlan::write(rows)))
        return ExitFailure;
    // done() prints to standard output. When the CSV itself went there, this line would end up
    // inside the data.
    if (!out.isEmpty())
        ctx.done(strings().Format(Msg::PlanExported, {int(rows.size()), out}));
    return ExitOk;
}

int importCsv(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    const bool append = takeFlag(args, {QStringLiteral("--append")});
    const bool replace = takeFlag(args, {QStringLiteral("--replace")});
    // Unlike the export, the import needs -o, since a profile is not written to standard output.
    // Saving back over PROFILE means naming it as OUT, which needs --force like any other existing
    // file.
    if (args.size() != 2 || out.isEmpty() || (append && replace)) {
        ctx.error(QStringLiteral("usage: kivocps-cli import-csv PROFILE CSVFILE -o OUT [--append|--replace] [--force]"));
        return ExitUsage;
    }
    if (!mayReplace(ctx, out, force))
        return ExitFailure;
    QByteArray bytes;
    QString reason;
    // The plan is read before the environment starts, so a wrong file name is reported without the
    // start-up. Only the bytes are fetched here; parsing comes later, inside the try.
    if (!ChannelPlan::readFile(args[1], bytes, &reason)) {
        ctx.error(strings().Format(Msg::PlanReadFailed, {args[1], reason}));
        return ExitFailure;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, args.first());
    if (!doc)
        return ExitFailure;
    ChannelPlan::Options options;
    // With neither flag the rows go to the channels their Location names. The usage check has
    // already ruled out both flags together.
    options.placement = replace ? ChannelPlan::Replace : append ? ChannelPlan::Append : ChannelPlan::AtLocation;
    ChannelPlan::Report report;
    try {
        // Parsing and the power table are inside the try as well, so a plan that can't be parsed
        // ends the same way as a failed import. DoSave() comes later, so an exception leaves OUT
        // unwritten.
        report = ChannelPlan::import(*doc, ChannelPlan::parse(bytes), options, NominalPower::installed(env->installPath));
    } catch (const CKivoCPSException& e) {
        ctx.error(e.messageText());
        return ExitFailure;
    }
    // Refusals, warnings and summary all go through error(), and so to stderr. They appear after a
    // successful import too, and --quiet doesn't silence them.
    for (const ChannelPlan::Note& n : report.refusals())
        ctx.error(n.text());
    for (const ChannelPlan::Note& n : report.warnings())
        ctx.error(strings().Format(Msg::PlanWarning, {n.text()}));
    ctx.error(report.summary());
    // Leaving before DoSave() keeps an existing OUT as it was, even with --force.
    if (report.taken() == 0) {
        ctx.error(strings().LoadString(Msg::PlanNothingImported));
        return ExitRefused;
    }
    if (!doc->DoSave(out))
        return ExitFailure;
    // The number reported is that of changed values plus changed elements, not of rows: 12 values
    // and 2 elements give 14, however many rows caused them.
    ctx.done(strings().Format(Msg::ProfileSaved, {out, int(report.outcome.change.values().size() + report.outcome.change.elements().size())}));
    // ExitRefused here still means that OUT was saved. With 10 rows of which 2 are refused, OUT
    // holds the other 8 and the exit code is 3, the same code as when nothing was imported.
    return report.refused() ? ExitRefused : ExitOk;
}

// The argument list appears here and in the usage error of exportCsv(); a new option has to be
// added to both.
CliCommandRegistrar exportRegistrar(
    {QStringLiteral("export-csv"), QStringLiteral("PROFILE [-o FILE] [--force]"),
     QStringLiteral("Write a profile's channels as a channel plan in the generic CSV of radio programming tools."),
     QStringLiteral("One row per channel in use, in channel order, with the header; on standard output, or in FILE "
                    "(an existing FILE is replaced only with --force). Duplex and Offset come from the transmit "
                    "frequency (split when it is more than 15 MHz away or outside the band), the tone columns "
                    "from the channel's codes (customized tones and codes by their values), Mode from the "
                    "bandwidth, Skip from the scan list, Power from the level. 'import-csv --replace' of the "
                    "file into the same model gives the same channels back.\n") +
         QString::fromLatin1(kPlanHelp),
     exportCsv});

// The exit codes in this text are the values of ExitCode, on which scripts may rely.
CliCommandRegistrar importRegistrar(
    {QStringLiteral("import-csv"), QStringLiteral("PROFILE CSVFILE -o OUT [--append|--replace] [--force]"),
     QStringLiteral("Put a channel plan (generic CSV) into a profile under the installed rules and save it as OUT."),
     QStringLiteral("Each row goes through the rules a channel page meets: a frequency the table lacks gets an "
                    "entry (while the table has room), tones and codes take their code numbers (a tone or code "
                    "outside the standard tables takes a free customized slot, with a warning), names are put "
                    "into the radio's characters (a changed name is a warning). The rows go to the channels of "
                    "their Location; --append puts them after the last channel in use, --replace makes them "
                    "the profile's channels (channels no row takes are deleted). Models without repeater take "
                    "only rows that transmit on their receive frequency with their receive code (simplex, TSQL, "
                    "DTCS with one polarity, none); the repeater model takes separate transmit frequencies and "
                    "codes. A row the profile cannot take is refused alone, with one line \"line N: column: "
                    "reason\" on stderr, and leaves nothing behind; warnings follow, then a summary line. Exit "
                    "0 when every row went in, 3 when some were refused (the others are saved); when no row "
                    "can go in, nothing is written and the exit is 3. An existing OUT is replaced only with "
                    "--force.\n") +
         QString::fromLatin1(kPlanHelp),
     importCsv});

} // namespace
} // namespace kivo::cli
