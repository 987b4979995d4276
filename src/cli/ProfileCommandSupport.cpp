#include "cli/ProfileCommandSupport.h"

#include "cli/CliContext.h"
#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"
#include "settings/SettingFileReader.h"

#include <QFileInfo>

namespace kivo::cli {

std::optional<ProfileEnvironment> profileEnvironment(CliContext& ctx)
{
    AppEnvironment* app = ctx.environment();
    if (!app)
        return std::nullopt;
    ProfileEnvironment env = ProfileEnvironment::FromApp(*app);
    env.showMessage = [&ctx](int, const QString& text) { ctx.error(text); };
    env.scriptError = [&ctx](const ScriptError& error) { ctx.error(error.siteText()); };
    return env;
}

QString templatePath(const ProfileEnvironment& env, const QString& nameOrPath)
{
    const QString installed = env.ProfileTemplateFile(nameOrPath);
    if (!nameOrPath.contains(QLatin1Char('/')) && QFileInfo::exists(installed))
        return installed;
    if (!nameOrPath.contains(QLatin1Char('/')) && QFileInfo::exists(installed + CKivoCPSDoc::FileExtension))
        return installed + CKivoCPSDoc::FileExtension;
    return nameOrPath;
}

bool acceptProfile(const ProfileEnvironment& env, const QString& path)
{
    // The check itself says nothing about a file it cannot read; the command line says why.
    QString text, reason;
    try {
        if (!SettingFileReader::ReadTextFile(path, text, &reason)) {
            env.showMessage(0, StringTable::Process().Format(Msg::CannotRead, {path, reason}));
            return false;
        }
    } catch (const CKivoCPSException&) {
        // a read error: the check shows its message
    }
    return CKivoCPSDoc::CheckProfileFile(path, env);
}

std::unique_ptr<CKivoCPSDoc> openProfile(const ProfileEnvironment& env, const QString& path)
{
    if (!acceptProfile(env, path))
        return nullptr;
    auto doc = std::make_unique<CKivoCPSDoc>(env);
    if (!doc->OnOpenDocument(path))
        return nullptr;
    return doc;
}

std::unique_ptr<CKivoCPSDoc> newFromTemplate(const ProfileEnvironment& env, const QString& nameOrPath)
{
    const QString path = templatePath(env, nameOrPath);
    if (!acceptProfile(env, path))
        return nullptr;
    auto doc = std::make_unique<CKivoCPSDoc>(env);
    if (!doc->OnNewDocument(path))
        return nullptr;
    return doc;
}

} // namespace kivo::cli
