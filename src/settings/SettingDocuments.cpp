/*
 * Loads the installation's setting and report files into XML documents. LoadSettingDoc does the
 * work for one file: build the path, read and decode the text, parse it. loadAll repeats that for
 * the five documents kept for the run.
 */
#include "settings/SettingDocuments.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/SettingFileReader.h"
#include "xml/XmlException.h"
#include "xml/XmlNames.h"

namespace kivo {

// The order is tied to the targets array in loadAll by index; a change to one needs the same
// change in the other.
const QStringList& SettingDocuments::fileNames()
{
    static const QStringList names = {
        QStringLiteral("VisibleSetting.stv"), QStringLiteral("ButtonList.stv"), QStringLiteral("Region.stv"),
        QStringLiteral("HelpPanMap.stv"), QStringLiteral("UpDownGradeSetting.stv")};
    return names;
}

// Documents loaded before a failure stay assigned, so after false the set may be partly filled.
bool SettingDocuments::loadAll(const QString& installPath, const MessageSink& sink)
{
    XmlDocument* targets[] = {&visibleSetting, &buttonList, &region, &helpPanMap, &upDownGrade};
    for (int i = 0; i < 5; ++i) {
        auto doc = LoadSettingDoc(installPath, fileNames()[i], true, sink);
        if (!doc)
            return false;
        *targets[i] = *doc;
    }
    return true;
}

QString installedPath(const QString& installPath, const QString& folder, const QString& fileName)
{
    // All three parts are filled in by one arg call, so a "%1" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("%1/%2/%3").arg(installPath, folder, fileName);
}

std::optional<XmlDocument> LoadSettingDoc(const QString& installPath, const QString& fileName, bool inLib,
                                          const MessageSink& sink)
{
    try {
        XmlDocument doc;
        // Binds the dfns prefix that the catalog's and button list's queries use.
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        QString text;
        if (installPath.isEmpty()
            || !SettingFileReader::readTextFile(
                installedPath(installPath, inLib ? QStringLiteral("lib") : QStringLiteral("Report"), fileName), text)
            || !doc.loadXml(text)) {
            ShowMessage(sink, Msg::FilesMissing);
            return std::nullopt;
        }
        return doc;
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "LoadSettingDoc");
    } catch (const XmlException& e) {
        // Parser exceptions are turned into the application's own kind, the one start() catches.
        KIVO_THROW(Msg::UnknownError, "LoadSettingDoc",
                   CKivoCPSException::platformErrorDescription(e.message(), e.description(), e.source()));
    }
}

} // namespace kivo
