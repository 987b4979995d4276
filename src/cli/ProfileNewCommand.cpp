#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"

namespace kivo::cli {
namespace {

int newProfile(CliContext& ctx, const QStringList& arguments)
{
    QStringList args = arguments;
    const QString out = takeOption(args, {QStringLiteral("-o"), QStringLiteral("--output")});
    if (args.size() != 1 || out.isEmpty()) {
        ctx.error(QStringLiteral("usage: kivocps-cli new TEMPLATE -o FILE"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = newFromTemplate(*env, args.first());
    return doc && doc->DoSave(out) ? ExitOk : ExitFailure;
}

CliCommandRegistrar registrar({QStringLiteral("new"), QStringLiteral("TEMPLATE -o FILE"),
                               QStringLiteral("Create a profile file from a model template."),
                               QStringLiteral("TEMPLATE is a name listed by 'templates' or a path. The template passes "
                                              "the acceptance check, is loaded under the installed schema and rules "
                                              "(with the fields of the installation's codeplug version) and saved "
                                              "to FILE as a profile file."),
                               newProfile});

} // namespace
} // namespace kivo::cli
