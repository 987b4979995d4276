/*
 * Turns a model template into a new profile file. The options are taken out of a copy of the
 * arguments, the target is checked with mayReplace, and only then is the profile environment set
 * up, the template loaded and the result saved. The registrar at the end ties newProfile to its
 * command name and help text when its constructor runs.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/CliFiles.h"
#include "cli/ProfileCommandSupport.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo::cli {
namespace {

int newProfile(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    const bool force = takeForce(args);
    // The options are gone by now, so what remains must be the template alone: "new A B -o F"
    // leaves two and is refused, and so is a call without -o.
    if (args.size() != 1 || out.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli new TEMPLATE -o FILE [--force]"));
        return ExitUsage;
    }
    if (!mayReplace(ctx, out, force))
        return ExitFailure;
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = newFromTemplate(*env, args.first());
    // The null test comes first, so DoSave runs only on a loaded document, and the success line
    // below is reached only after the save.
    if (!doc || !doc->DoSave(out))
        return ExitFailure;
    ctx.done(StringTable::Process().Format(Msg::ProfileCreated, {out, args.first()}));
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("new"), QStringLiteral("TEMPLATE -o FILE [--force]"),
                               QStringLiteral("Create a profile file from a model template."),
                               QStringLiteral("TEMPLATE is a name listed by 'templates' (in any case, with or without \".rc9\"; an unknown "
                                              "name lists them) or a path. The template passes "
                                              "the acceptance check, is loaded under the installed schema and rules "
                                              "(with the fields of the installation's codeplug version) and saved "
                                              "to FILE as a profile file. An existing FILE is replaced only with "
                                              "--force."),
                               newProfile});

} // namespace
} // namespace kivo::cli
