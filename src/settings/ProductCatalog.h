#pragma once

#include "platform/MessageSink.h"
#include "xml/XmlDocument.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace kivo {

struct SettingDocuments;

// The questions the installed setting documents answer: region, versions, supported regions and
// languages, foreign region names, help pages and visibility rules.
class ProductCatalog {
public:
    explicit ProductCatalog(const SettingDocuments& docs) : m_docs(docs) {}

    // The installation's region name, kept once read at start-up.
    void setRegionName(const QString& name) { m_regionName = name; }
    const QString& regionName() const { return m_regionName; }
    // The setting documents the answers come from (the button list has no question of its own).
    const SettingDocuments& documents() const { return m_docs; }

    QString GetRegionName() const;
    QString GetProductVersion() const;
    QStringList GetSupportList() const;
    bool IsRegionSupported(const QString& code) const;
    int GetCPVersion() const;
    // False when CPVersion is there but its text is no integer: every compatibility check would go
    // wrong, so the start-up refuses such an installation.
    bool hasReadableCPVersion() const;
    bool IsCPVersionAccepted(QChar phaseLetter, int profileVersion) const;
    bool GetModelRegions(QMap<int, QString>& table) const;
    QStringList GetSupportLanguages() const;
    QString GetLanguageDisplayName(const QString& languageKey) const;
    void GetHelpPageName(const QString& pageId, const QString& controlId, QString& pageName) const;
    XmlNodeList GetVisibleSettingNodes(const QString& ruleSetName) const;

    // Message 310, or 310 followed by 503 with the region's name when the table knows it.
    static void ReportUnsupportedRegion(int regionCode, const QMap<int, QString>& table, const MessageSink& sink);

private:
    // The non-comment children of the first match, in document order.
    QList<XmlNode> listChildren(const XmlDocument& doc, const QString& parentPath) const;

    const SettingDocuments& m_docs;
    QString m_regionName;
};

} // namespace kivo
