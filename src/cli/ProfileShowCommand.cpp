#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"

namespace kivo::cli {
namespace {

int show(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli show FILE"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    const auto doc = openProfile(*env, args.first());
    if (!doc)
        return ExitFailure;
    ctx.out() << doc->DataModel().ValidatedDocument().xml() << Qt::endl;
    return ExitOk;
}

CliCommandRegistrar registrar({QStringLiteral("show"), QStringLiteral("FILE"),
                               QStringLiteral("Print the working XML of a profile file as UTF-8."),
                               QStringLiteral("The profile as the pages edit it: validated and with the fields of the "
                                              "installation's codeplug version."),
                               show});

} // namespace
} // namespace kivo::cli
