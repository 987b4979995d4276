#pragma once

#include "platform/Hive.h"
#include "platform/MessageSink.h"
#include "platform/RegistryConfig.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kivo {

// The window-free part of start-up and what it leaves for the rest of the run: hives, setting
// documents, region, model-region table, language and decimal separator. The window and the
// command line both start through it, so every check and message exists once.
class AppEnvironment {
public:
    static const QString ApplicationName; // "Q5 & Q7 CPS"
    // The version of this build of the programs ("0.1.0").
    static QString programVersion();

    struct Options {
        QString machineHiveOption; // --machine-hive; empty: environment or default place
        QString userHiveOption;    // --user-hive
        MessageSink sink;          // where start-up messages go
        std::function<bool()> scriptEngineCheck; // empty: no check
    };

    // Runs the start-up checks in order; null after the failing step has shown its message.
    static std::unique_ptr<AppEnvironment> start(const Options& options);

    const Hive& machineHive() const { return *m_machine; }
    Hive& userHive() { return *m_user; }
    const Hive& userHive() const { return *m_user; }
    RegistryConfig& registry() { return *m_registry; }
    const QString& installPath() const { return m_installPath; }
    QString installedFile(const QString& folder, const QString& fileName) const;
    const SettingDocuments& settings() const { return m_settings; }
    const ProductCatalog& catalog() const { return *m_catalog; }
    const QString& regionName() const { return m_catalog->regionName(); }
    const QMap<int, QString>& modelRegions() const { return m_modelRegions; }
    const QString& languageKey() const { return m_languageKey; }
    const QString& decimalSeparator() const { return m_decimalSeparator; }
    const MessageSink& sink() const { return m_sink; }
    // The languages of the catalog whose resources are installed, as found at the first call.
    const QStringList& offeredLanguages() const;

private:
    AppEnvironment() = default;

    std::unique_ptr<Hive> m_machine;
    std::unique_ptr<Hive> m_user;
    std::unique_ptr<RegistryConfig> m_registry;
    QString m_installPath;
    SettingDocuments m_settings;
    std::unique_ptr<ProductCatalog> m_catalog;
    QMap<int, QString> m_modelRegions;
    QString m_languageKey;
    QString m_decimalSeparator;
    MessageSink m_sink;
    mutable std::optional<QStringList> m_offeredLanguages;
};

} // namespace kivo
