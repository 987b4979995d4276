/*
 * Holds the table of sub-commands, filled by the registrars' constructors and kept sorted by name.
 */
#include "cli/CliCommand.h"

#include <algorithm>

namespace kivo::cli {

namespace {
QList<CliCommand>& registry()
{
    // Built on first use, so registrars in different source files may run in any order.
    static QList<CliCommand> commands;
    return commands;
}
} // namespace

CliCommandRegistrar::CliCommandRegistrar(CliCommand command)
{
    auto& commands = registry();
    const auto at = std::lower_bound(commands.begin(), commands.end(), command.name,
                                     [](const CliCommand& c, const QString& n) { return c.name < n; });
    commands.insert(at, std::move(command));
}

const QList<CliCommand>& registeredCommands() { return registry(); }

const CliCommand* findCommand(const QString& name)
{
    // The pointer returned refers into the list, so a later registration could invalidate it.
    for (const auto& c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace kivo::cli
