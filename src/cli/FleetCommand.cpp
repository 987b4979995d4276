/*
 * Writes one profile to a series of radios and reports each of them. fleet() reads the options,
 * opens the profile once as an early check, and builds the transfer setup that RadioSeries works
 * with while an event loop runs. For a simulated series, RadioSequence takes the place of the
 * cable: the series asks it for a transport, and each ended radio makes it save that radio's file
 * and move on to the next. Summary and exit code are made from the series after the loop has
 * ended.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "cli/TransferCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "radio/SimulatedRadio.h"
#include "radio/Transport.h"
#include "settings/AppEnvironment.h"
#include "transfer/RadioSeries.h"

#include <QEventLoop>

namespace kivo::cli {
namespace {

const char* const Usage = "usage: kivocps-cli fleet PROFILE [--count N] [--verify] [--values CSV] [--again] "
                          "[--summary FILE] [--radios RADIOFILE...] [--password P] [--yes|--no] [--trace FILE]";

QString text(int number, const QList<FormatArg>& args = {}) { return StringTable::Process().Format(number, args); }

// The simulated series: each radio file in turn is the radio on the cable; between two of them the
// cable answers nothing once, as when one radio is unplugged and the next plugged in. A radio's
// memory is kept in its file after its turn.
struct RadioSequence {
    QStringList files; // RADIOFILE[,simulator option...]
    int at = 0;
    bool unplugged = false;

    static QString path(const QString& entry) { return entry.section(QLatin1Char(','), 0, 0); }
    // Gives the radio now on the simulated cable, or null when none is there. After the first
    // radio ends, the next call returns null and clears unplugged, and the call after that opens
    // files[1]. Past the last file it returns null each time.
    std::unique_ptr<Transport> next()
    {
        if (unplugged || at >= files.size()) {
            unplugged = false;
            return nullptr;
        }
        // The whole entry is passed on, options included: "r1.radio,timing" gives
        // "sim:r1.radio,timing". Only saving needs the bare path.
        return cableTransport(QStringLiteral("sim:") + files[at]);
    }
    // Saves the current radio's memory to its file and moves to the next entry. Needs at to be a
    // valid index, which is why the caller stops the series after the last file.
    bool keepAndAdvance(QString* error)
    {
        const QString file = path(files[at]);
        const auto radio = SimulatedRadio::shared(file, error);
        // The position moves on whether or not the save below succeeds, so one file that cannot be
        // saved does not hold up the rest.
        ++at;
        unplugged = true;
        return radio && radio->save(file, error);
    }
};

// Removes the option and the values after it, up to the next argument that starts with "--". An
// absent option gives an empty list; an option without values gives one null string, which the
// caller refuses as a usage error.
QStringList takeList(QStringList& args, const QString& option)
{
    QStringList values;
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return values;
    args.removeAt(at);
    while (at < args.size() && !args[at].startsWith(QLatin1String("--")))
        values << args.takeAt(at);
    if (values.isEmpty())
        values << QString(); // given without a file
    return values;
}

int fleet(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    TransferCommandLine transfer(ctx.err(), ctx.machineHive, ctx.userHive);
    if (!takeTransferOptions(ctx, transfer, args))
        return ExitUsage;
    RadioSeries::Options options;
    options.verify = takeFlag(args, {QStringLiteral("--verify")});
    options.writeAgain = takeFlag(args, {QStringLiteral("--again")});
    const QString count = takeOption(args, {QStringLiteral("--count")});
    const QString values = takeOption(args, {QStringLiteral("--values")});
    const QString summary = takeOption(args, {QStringLiteral("--summary")});
    RadioSequence sequence;
    // Taken last, when the other options are already out of args, so the list runs on over
    // everything that follows it. PROFILE therefore has to stand before --radios.
    sequence.files = takeList(args, QStringLiteral("--radios"));
    bool ok = true;
    if (!count.isNull())
        options.count = count.toInt(&ok);
    // What remains must be exactly the profile name. ok is false only when --count is not a
    // number, and a count below 1 is refused as well, so a 0 after this point means that no count
    // was given.
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')) || !ok || (!count.isNull() && options.count < 1) ||
        sequence.files.contains(QString())) {
        ctx.error(QString::fromLatin1(Usage));
        return ExitUsage;
    }
    // Two radio files without --count make a series of two. With neither files nor a count the
    // number stays 0 and the command stops below.
    if (options.count == 0)
        options.count = int(sequence.files.size());
    if (options.count == 0) {
        ctx.error(text(Msg::FleetCountNeeded));
        return ExitUsage;
    }
    if (QString error; !values.isNull() && !options.values.load(values, &error)) {
        ctx.error(error);
        return ExitFailure;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const QString profile = args.first();
    // The opened document is dropped at once; the series opens its own through the function passed
    // to it below.
    if (!openProfile(*env, profile)) // refused before any radio: the file, the schema, the rules
        return ExitFailure;
    options.buttons = buttonFeatures(ctx);
    TransferController::Setup setup;
    const QString cable = sequence.files.isEmpty() ? ctx.cableSpec() : QStringLiteral("sim:") + sequence.files.first();
    if (!transfer.makeSetup(ctx.environment(), &*env, cable, setup))
        return ExitFailure;
    // Set after makeSetup, so that it replaces the transport chosen there. The function holds a
    // reference to sequence, which is declared before series and so outlives it.
    if (!sequence.files.isEmpty())
        setup.transport = [&sequence] { return sequence.next(); };
    setup.pauseAfterResetMs = 0;

    RadioSeries series(
        setup,
        [&] {
            // Each call loads the profile from its file anew, so changes made to one document
            // cannot reach the next. A profile that no longer opens gives null.
            auto doc = std::make_unique<CKivoCPSDoc>(*env);
            return doc->OnOpenDocument(profile) ? std::move(doc) : nullptr;
        },
        options);
    QEventLoop loop;
    QObject::connect(&series, &RadioSeries::waiting, [&](int, const QString& line) { ctx.error(line); });
    QObject::connect(&series, &RadioSeries::radioEnded, [&](const RadioSeries::Radio&, const QString& line) {
        // The bar has to end its line first, or the radio's result would be printed on the same
        // line.
        transfer.prompter().endBar();
        ctx.error(line);
        if (sequence.files.isEmpty())
            return;
        if (QString error; !sequence.keepAndAdvance(&error))
            ctx.error(error);
        // The end of the files ends the series even if the count is higher: --count 5 with two
        // files stops after the second.
        if (sequence.at >= sequence.files.size())
            series.stop();
    });
    // Connected before start(), as are the two above. This signal is what lets exec() return and
    // the summary follow.
    QObject::connect(&series, &RadioSeries::finished, &loop, &QEventLoop::quit);
    series.start();
    loop.exec();

    ctx.out() << series.summaryTable();
    ctx.out().flush();
    if (!summary.isNull() && !writeOutput(ctx, summary, series.summaryCsv()))
        return ExitFailure;
    if (transfer.log())
        transfer.log()->waitForSending();
    // As every transfer command ends: a demo radio keeps what was written, a question no option
    // answered gives exit code 2.
    return transfer.exitCode(series.failed() == 0 && series.written() > 0 ? TransferController::Succeeded
                                                                         : TransferController::Failed);
}

CliCommandRegistrar registrar(
    {QStringLiteral("fleet"),
     QStringLiteral("PROFILE [--count N] [--verify] [--values CSV] [--again] [--summary FILE] [--radios RADIOFILE...] [options]"),
     QStringLiteral("Write one profile to a series of radios, one after another on the cable."),
     QStringLiteral(
         "Waits for the next radio on the cable, checks it against the profile as a write does (model, band, "
         "password), keeps its backup, writes it, verifies it with --verify, records it in the programming log "
         "and says \"Radio 3 of 40 (serial …): written and verified — connect the next radio\". Unplugging one "
         "radio and plugging in the next is all there is to do between radios. A radio written in this series "
         "already (same serial) is left alone unless --again; a radio that fails is listed and the series goes "
         "on. At the end a summary table (number, serial, model, result, backup, time) goes to stdout; "
         "--summary FILE writes it as CSV too. Exit 0 when every radio was written, 1 otherwise.\n"
         "--count N      the radios in the series\n"
         "--values CSV   per-radio values: first column \"serial\" (the radio's serial) or \"radio\" (its place in\n"
         "               the series, from 1), other columns profile fields as edit --set names them\n"
         "               (setting@powerupString, channel[2]@name, setting@stationID); an empty cell keeps the\n"
         "               profile's value; a value the rules refuse stops that radio only\n"
         "--radios RADIOFILE...  a simulated series: each radio file (with simulator options after a comma,\n"
         "               e.g. r1.radio,timing) is the radio on the cable in turn and keeps what was written;\n"
         "               --count defaults to their number\n") +
         QString::fromLatin1(TransferCommandLine::OptionHelp),
     fleet});

} // namespace
} // namespace kivo::cli
