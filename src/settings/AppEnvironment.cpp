/*
 * Builds the environment in one pass, in which earlier steps supply what later ones read: the
 * hives give the code page and install path, the path gives the setting documents, and these feed
 * the catalog. A step that fails returns null, and the half-built object is destroyed with its
 * unique_ptr, so a caller gets a complete environment or none. The list of offered languages is
 * left until somebody asks for it.
 */
#include "settings/AppEnvironment.h"

#include "platform/CKivoCPSException.h"
#include "platform/CodePage.h"
#include "platform/HiveLocations.h"
#include "platform/Languages.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"

#include <QFile>

namespace kivo {

const QString AppEnvironment::ApplicationName = QStringLiteral("Q5 & Q7 CPS");

QString AppEnvironment::programVersion() { return QStringLiteral(KIVOCPS_VERSION); }

QString AppEnvironment::installedFile(const QString& folder, const QString& fileName) const
{
    return installedPath(m_installPath, folder, fileName);
}

std::unique_ptr<AppEnvironment> AppEnvironment::start(const Options& options)
{
    std::unique_ptr<AppEnvironment> env(new AppEnvironment);
    env->m_sink = options.sink;
    const MessageSink& sink = env->m_sink;

    if (options.scriptEngineCheck && !options.scriptEngineCheck()) {
        ShowMessage(sink, Msg::NoScriptEngine, {ApplicationName});
        return nullptr;
    }

    const HiveLocations where = HiveLocations::resolve(options.machineHiveOption, options.userHiveOption);
    env->m_machine = std::make_unique<Hive>(where.machineHive, Hive::Access::ReadOnly);
    env->m_user = std::make_unique<Hive>(where.userHive, Hive::Access::ReadWrite);
    env->m_registry = std::make_unique<RegistryConfig>(*env->m_machine, *env->m_user, sink);
    if (!env->m_registry->initializeRegistry())
        return nullptr;

    // Set before any setting file is loaded, because 8-bit files are decoded in this code page.
    CodePage::setProcessCodePage(CodePage::systemCodePage(*env->m_machine));
    env->m_installPath = env->m_registry->readInstallPath();
    try {
        if (!env->m_settings.loadAll(env->m_installPath, sink))
            return nullptr;
    } catch (const CKivoCPSException& e) {
        ShowMessage(sink, e.messageNumber()); // a file that opens but cannot be read
        return nullptr;
    }
    // Both files are opened just to prove they can be read; their content is not looked at here.
    // An empty install path counts as missing files too.
    for (const char* file : {"DataProfile.vbs", "DataProfile.xsd"}) {
        QFile f(env->installedFile(QStringLiteral("profiletemplate"), QString::fromLatin1(file)));
        if (env->m_installPath.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            ShowMessage(sink, Msg::FilesMissing);
            return nullptr;
        }
    }
    // The catalog keeps a reference to m_settings, so it is built on the member of the heap
    // object, which stays in place when the unique_ptr is returned.
    env->m_catalog = std::make_unique<ProductCatalog>(env->m_settings);
    if (!env->m_catalog->hasReadableCPVersion()) {
        ShowMessage(sink, 315);
        return nullptr;
    }
    env->m_catalog->setRegionName(env->m_catalog->GetRegionName());
    if (!env->m_catalog->GetModelRegions(env->m_modelRegions))
        return nullptr;

    Languages::startUp(*env->m_registry, sink);
    env->m_languageKey = Languages::processLanguage();
    env->m_decimalSeparator = Languages::decimalSeparator();
    return env;
}

const QStringList& AppEnvironment::offeredLanguages() const
{
    // Computed once and then kept, so the returned reference stays valid as long as the
    // environment lives.
    if (!m_offeredLanguages)
        m_offeredLanguages = Languages::offered(m_catalog->GetSupportLanguages(), *m_registry);
    return *m_offeredLanguages;
}

} // namespace kivo
