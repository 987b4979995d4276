/*
 * Checks a single profile and gives the verdict as an exit code, for use in scripts; the check
 * itself is acceptProfile(), run against the installation's profile environment.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"

namespace kivo::cli {
namespace {

int check(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1) {
        ctx.error(QStringLiteral("usage: kivocps-cli check FILE"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitFailure;
    // The verdict is reduced to two codes here, so the reason for a refusal has to come from the
    // message, not the exit code.
    return acceptProfile(*env, args.first()) ? ExitOk : ExitFailure;
}

CliCommandRegistrar registrar({QStringLiteral("check"), QStringLiteral("FILE"),
                               QStringLiteral("Run the acceptance check that every opening of a profile runs."),
                               QStringLiteral("Exit 0 when this installation accepts the profile file or template; "
                                              "otherwise the message (for example 135, 310 and 503, 342) on stderr "
                                              "and exit 1."),
                               check});

} // namespace
} // namespace kivo::cli
