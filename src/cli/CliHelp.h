#pragma once

#include <QString>

namespace kivo::cli {

class CliContext;

// The overview of kivocps-cli: what --help prints, and the manual page and the shell completion
// made from the same command table and texts, so that none of them can fall behind the others.
class CliHelp {
public:
    static void printOverview(CliContext& ctx);
    // The manual page (roff) of kivocps-cli.
    static QString manualPage();
    // A bash completion script for kivocps-cli.
    static QString bashCompletion();
};

} // namespace kivo::cli
