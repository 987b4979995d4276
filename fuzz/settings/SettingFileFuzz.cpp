// The setting file reader on arbitrary bytes (plain or scrambled, 8-bit or UTF-16), loaded in the
// place of one of the five installed setting files, and every catalog question asked of it.
// Run: ./fuzz_setting_file -max_total_time=300 -max_len=65536 corpus/setting_file
#include "FuzzSupport.h"
#include "platform/CKivoCPSException.h"
#include "settings/AppEnvironment.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"
#include "settings/VisibleSettingRules.h"

#include <QDir>
#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const AppEnvironment& app = fuzz::installation();
    static const QString install = [] {
        const QString folder = fuzz::scratchFolder() + QStringLiteral("/install");
        QDir().mkpath(folder + QStringLiteral("/lib"));
        return folder;
    }();
    // The first byte chooses which file the rest stands for.
    const QString name = SettingDocuments::fileNames().at(data[0] % SettingDocuments::fileNames().size());
    fuzz::writeInput(QStringLiteral("install/lib/") + name, data + 1, size - 1);
    const std::optional<XmlDocument> doc = LoadSettingDoc(install, name, true, [](int, const QString&) {});
    if (!doc)
        return 0;

    SettingDocuments docs = app.settings();
    XmlDocument* documents[] = {&docs.visibleSetting, &docs.buttonList, &docs.region, &docs.helpPanMap, &docs.upDownGrade};
    *documents[data[0] % 5] = *doc;
    ProductCatalog catalog(docs);
    catalog.setRegionName(catalog.GetRegionName());
    try {
        (void)catalog.GetProductVersion();
        for (const QString& code : catalog.GetSupportList())
            (void)catalog.IsRegionSupported(code);
        const int version = catalog.GetCPVersion();
        (void)catalog.IsCPVersionAccepted(u'A', version);
        QMap<int, QString> regions;
        catalog.GetModelRegions(regions);
        for (const QString& language : catalog.GetSupportLanguages())
            (void)catalog.GetLanguageDisplayName(language);
        QString page;
        catalog.GetHelpPageName(QStringLiteral("Channel"), QStringLiteral("1001"), page);
        for (const char* ruleSet : {"RadioInfo", "General", "Channel"})
            (void)VisibleSettingRules::resolve(catalog.GetVisibleSettingNodes(QString::fromLatin1(ruleSet)),
                                               VisibleSettingRules::modelKinds(true, false));
    } catch (const CKivoCPSException&) {
    }
    return 0;
}
