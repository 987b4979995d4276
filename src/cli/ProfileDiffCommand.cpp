/*
 * Compares two profiles and prints one line for each difference. Both files are opened in turn
 * under the same environment, and each gets a field reader built on its own root.
 * ProfileDiff::compare() returns finished lines, which are printed as they are, and the exit code
 * tells a script whether there were any.
 */
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "cli/ProfileCommandSupport.h"
#include "profile/ProfileDiff.h"
#include "profile/ProfileFields.h"

namespace kivo::cli {
namespace {

// Kept apart from ExitFailure, which here means that the profiles differ. A missing installation
// ends with this code too.
constexpr int ExitTrouble = 2;

int diff(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.error(QStringLiteral("usage: kivocps-cli diff A B"));
        return ExitUsage;
    }
    const auto env = profileEnvironment(ctx);
    if (!env)
        return ExitTrouble;
    const auto a = openProfile(*env, args[0]);
    if (!a)
        return ExitTrouble;
    const auto b = openProfile(*env, args[1]);
    if (!b)
        return ExitTrouble;
    const ButtonFeatures buttons = buttonFeatures(ctx);
    // An entry index can stand for different frequencies in A and B, so neither side may be read
    // through the other's fields.
    const ProfileFields unitsA(a->RootItem(), buttons), unitsB(b->RootItem(), buttons);
    const QStringList lines = ProfileDiff::compare(a->RootItem(), unitsA, args[0], b->RootItem(), unitsB, args[1]);
    for (const QString& line : lines)
        ctx.out() << line << '\n';
    ctx.out().flush();
    return lines.isEmpty() ? ExitOk : ExitFailure;
}

CliCommandRegistrar registrar(
    {QStringLiteral("diff"), QStringLiteral("A B"), QStringLiteral("List what changed from profile A to profile B."),
     QStringLiteral("A change list in the units of 'show --table', one line each: a changed field with both values "
                    "('channel 2 \"SHOP\" rx_code: 67.0 → 79.7'), a channel added, deleted or moved, a frequency "
                    "entry added or deleted. The channels in use are matched by name where A and B name them alike, "
                    "otherwise by position; frequency entries by their frequencies. Both files must open as "
                    "profiles of this installation. Exit 0 when equal, 1 when they differ, 2 when a file cannot "
                    "be read."),
     diff});

} // namespace
} // namespace kivo::cli
