/*
 * Copies the start-up state of the installation into the environment that profile data works with,
 * and builds template file paths below the install path.
 */
#include "profile/ProfileEnvironment.h"

#include "settings/AppEnvironment.h"
#include "settings/SettingDocuments.h"

namespace kivo {

ProfileEnvironment ProfileEnvironment::fromApp(const AppEnvironment& app)
{
    // createScriptEngine and scriptError keep their empty defaults here.
    ProfileEnvironment env;
    env.installPath = app.installPath();
    env.regionName = app.regionName();
    env.upDownGradeSetting = app.settings().upDownGrade;
    env.catalog = &app.catalog();
    env.modelRegions = app.modelRegions();
    env.showMessage = app.sink();
    return env;
}

QString ProfileEnvironment::profileTemplateFile(const QString& fileName) const
{
    return installedPath(installPath, QStringLiteral("profiletemplate"), fileName);
}

} // namespace kivo
