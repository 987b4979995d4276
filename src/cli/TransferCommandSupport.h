#pragma once

#include "profile/ProfileEnvironment.h"
#include "cli/TransferCommandLine.h"

#include <QStringList>
#include <optional>

namespace kivo::cli {

class CliContext;

// Takes the options every transfer command shares out of args; false after the error was printed.
bool takeTransferOptions(CliContext& ctx, TransferCommandLine& transfer, QStringList& args);

// Starts the controller on the installation's profile data and the chosen cable; empty after the
// failure was printed.
std::optional<ProfileEnvironment> startTransfer(CliContext& ctx, TransferCommandLine& transfer);

} // namespace kivo::cli
