#pragma once

#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "settings/ButtonFeatures.h"

#include <QString>
#include <memory>
#include <optional>

namespace kivo::cli {

class CliContext;

// The profile data of the installation the command line started, its messages on stderr; empty
// after the start-up failure was printed.
std::optional<ProfileEnvironment> profileEnvironment(CliContext& ctx);

// The button features of the installation's region; none without an installation.
ButtonFeatures buttonFeatures(CliContext& ctx);
// The names the field values take on the command line (tones, codes, the installation's button
// features), for "help edit".
QString fieldNamesHelp(CliContext& ctx);

// The installed model templates, by name (without the extension).
QStringList templateNames(const ProfileEnvironment& env);
// A path as given when it names a file; otherwise the installed template of that name, in any
// case and with or without the extension. Empty with error listing the templates when none is.
QString templatePath(const ProfileEnvironment& env, const QString& nameOrPath, QString* error);

// The acceptance check of a profile file or template; false after the message was printed.
bool acceptProfile(const ProfileEnvironment& env, const QString& path);

// Opens a profile file as the application does: the acceptance check, then the open step.
// Null after the message was printed.
std::unique_ptr<CKivoCPSDoc> openProfile(const ProfileEnvironment& env, const QString& path);

// A new profile from a template name or path, as File New makes it: the acceptance check, then the
// new step. Null after the message was printed.
std::unique_ptr<CKivoCPSDoc> newFromTemplate(const ProfileEnvironment& env, const QString& nameOrPath);

} // namespace kivo::cli
