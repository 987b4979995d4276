/*
 * Answers questions about the installation by running XPath queries on the loaded setting
 * documents. Answers are read afresh on each call, except the region name, which start-up stores
 * with setRegionName and GetVisibleSettingNodes then needs. Names that callers supply for a query
 * are checked before they go into the path. The catalog only refers to the documents, so they must
 * outlive it.
 */
#include "settings/ProductCatalog.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/SettingDocuments.h"

#include <QRegularExpression>

#include <optional>

namespace kivo {

// The query itself has to step down to the children, as "//dfns:Support/dfns:*" does; what it
// selects is returned without comment nodes.
QList<XmlNode> ProductCatalog::listChildren(const XmlDocument& doc, const QString& query) const
{
    QList<XmlNode> children;
    for (const XmlNode& node : doc.selectNodes(query))
        if (node.nodeName() != QLatin1String("#comment"))
            children.append(node);
    return children;
}

QString ProductCatalog::GetRegionName() const
{
    return m_docs.region.selectSingleNode(QStringLiteral("//dfns:Region")).getAttribute(QStringLiteral("name"));
}

QString ProductCatalog::GetProductVersion() const
{
    return m_docs.region.selectSingleNode(QStringLiteral("//dfns:ProductVersion")).getAttribute(QStringLiteral("value"));
}

QStringList ProductCatalog::GetSupportList() const
{
    QStringList list;
    for (const XmlNode& n : listChildren(m_docs.region, QStringLiteral("//dfns:Support/dfns:*")))
        list.append(n.getAttribute(QStringLiteral("num")));
    return list;
}

bool ProductCatalog::IsRegionSupported(const QString& code) const { return GetSupportList().contains(code); }

namespace {
// Keeps three cases apart: no CPVersion element counts as version 1, integer text gives its
// number, and other text gives nothing. So " 3 " is 3, while "3a" has no value.
std::optional<int> cpVersionOf(const XmlDocument& region)
{
    const XmlNode node = region.selectSingleNode(QStringLiteral("//dfns:CPVersion"));
    if (node.isNull())
        return 1;
    bool ok = false;
    const int version = node.text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(version) : std::nullopt;
}
} // namespace

// Unreadable text becomes 0 here; hasReadableCPVersion tells that case from a real 0.
int ProductCatalog::GetCPVersion() const { return cpVersionOf(m_docs.region).value_or(0); }

bool ProductCatalog::hasReadableCPVersion() const { return cpVersionOf(m_docs.region).has_value(); }

// Phase letter D passes whatever the version. Otherwise the installation must be at least as new
// as the profile: CPVersion 3 accepts profile versions 2 and 3 and refuses 4.
bool ProductCatalog::IsCPVersionAccepted(QChar phaseLetter, int profileVersion) const
{
    return phaseLetter == QLatin1Char('D') || GetCPVersion() >= profileVersion;
}

// Adds to the table without emptying it. A repeated code keeps the last name, and a code that is
// no number lands under 0.
bool ProductCatalog::GetModelRegions(QMap<int, QString>& table) const
{
    for (const XmlNode& n : listChildren(m_docs.region, QStringLiteral("//dfns:ModelRegions/dfns:*")))
        table.insert(n.getAttribute(QStringLiteral("code")).trimmed().toInt(), n.getAttribute(QStringLiteral("name")));
    return true;
}

QStringList ProductCatalog::GetSupportLanguages() const
{
    QStringList list;
    for (const XmlNode& n : listChildren(m_docs.region, QStringLiteral("//dfns:SupportLanguages/dfns:*")))
        list.append(n.getAttribute(QStringLiteral("name")));
    return list;
}

// An unknown language or an empty display name gives a single space, so callers testing for a
// missing name must not test for an empty string. The quote check matters because the key sits
// inside a quoted XPath literal.
QString ProductCatalog::GetLanguageDisplayName(const QString& languageKey) const
{
    // Keys come from the fixed language table; one with a quote could not be a language.
    if (languageKey.contains(QLatin1Char('\'')))
        return QStringLiteral(" ");
    const XmlNode node = m_docs.region.selectSingleNode(
        QStringLiteral("//dfns:SupportLanguages/dfns:language[@name='%1']").arg(languageKey));
    const QString name = node.getAttribute(QStringLiteral("displayName"));
    return name.isEmpty() ? QStringLiteral(" ") : name;
}

// When an identifier is refused or no map entry fits, pageName keeps what the caller put there.
void ProductCatalog::GetHelpPageName(const QString& pageId, const QString& controlId, QString& pageName) const
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!safe.match(pageId).hasMatch() || !safe.match(controlId).hasMatch())
        return;
    const XmlNode node = m_docs.helpPanMap.selectSingleNode(QStringLiteral("//dfns:%1/dfns:map[@id='%2']").arg(pageId, controlId));
    if (!node.isNull())
        pageName = node.getAttribute(QStringLiteral("pageName"));
}

XmlNodeList ProductCatalog::GetVisibleSettingNodes(const QString& ruleSetName) const
{
    // Both names become element names in the path, so a leading digit is refused. An empty region
    // name fails as well, which gives an empty list before setRegionName was called.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    if (!safe.match(m_regionName).hasMatch() || !safe.match(ruleSetName).hasMatch())
        return {};
    return m_docs.visibleSetting.selectNodes(QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(m_regionName, ruleSetName));
}

void ProductCatalog::ReportUnsupportedRegion(int regionCode, const QMap<int, QString>& table, const MessageSink& sink)
{
    const QString name = table.value(regionCode);
    if (name.isEmpty()) {
        ShowMessage(sink, Msg::UnsupportedProfileRegion);
        return;
    }
    const StringTable& strings = StringTable::Process();
    // The sink is called directly because the text joins two strings under one number; an empty
    // sink has to be skipped by hand.
    if (sink)
        sink(Msg::UnsupportedProfileRegion,
             strings.LoadString(Msg::UnsupportedProfileRegion) + QLatin1Char(' ') + strings.Format(Msg::UseRegion, {name}));
}

} // namespace kivo
