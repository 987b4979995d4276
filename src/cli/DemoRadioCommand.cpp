/*
 * Builds a profile document from a template, converts it to a radio's memory and writes that as a
 * radio file. Each stage needs the result of the one before, and the first that fails ends the
 * command with ExitFailure. The output file is touched last, after the conversion has succeeded.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "transfer/DemoRadio.h"

namespace kivo::cli {
namespace {

int demoRadio(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // The options have been taken out by now, so exactly the template must remain. The output path
    // is required; there is no fallback to standard output here.
    if (args.size() != 1 || out.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli demo-radio TEMPLATE -o RADIOFILE [--force]"));
        return ExitUsage;
    }
    // Checked before the template is loaded, so that a file that may not be replaced stops the
    // command before any work is done.
    if (!mayReplace(ctx, out, force))
        return ExitFailure;
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = newFromTemplate(*env, args.first());
    if (!doc)
        return ExitFailure;
    // The conversion reports its failures by exception; the message number gives the text and
    // context() is appended to it.
    try {
        if (!writeOutput(ctx, out, DemoRadio::fromDocument(*doc).toText()))
            return ExitFailure;
        ctx.done(StringTable::Process().Format(Msg::Wrote, {out}));
        return ExitOk;
    } catch (const CKivoCPSException& e) {
        ctx.error(StringTable::Process().LoadString(e.messageNumber()) + e.context());
        return ExitFailure;
    }
}

CliCommandRegistrar registrar({QStringLiteral("demo-radio"), QStringLiteral("TEMPLATE -o RADIOFILE [--force]"),
                               QStringLiteral("Write the radio file of a radio that holds a model template."),
                               QStringLiteral("TEMPLATE is a name listed by 'templates' or a path. The radio file holds "
                                              "the memory a radio of that model would have after the template was "
                                              "written to it (serial 100DEM01AA, firmware R17), for --cable sim:RADIOFILE. "
                                              "The demo radios of the installation (share/kivocps/demo) are made so."),
                               demoRadio});

} // namespace
} // namespace kivo::cli
