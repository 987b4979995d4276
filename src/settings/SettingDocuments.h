#pragma once

#include "platform/MessageSink.h"
#include "xml/XmlDocument.h"

#include <QString>
#include <optional>

namespace kivo {

// The five setting documents the application holds for its whole run, in their loading order.
struct SettingDocuments {
    XmlDocument visibleSetting;  // VisibleSetting.stv
    XmlDocument buttonList;      // ButtonList.stv
    XmlDocument region;          // Region.stv
    XmlDocument helpPanMap;      // HelpPanMap.stv
    XmlDocument upDownGrade;     // UpDownGradeSetting.stv

    static const QStringList& fileNames();

    // Loads all five from "lib"; stops at the first that fails (message 315 shown) and returns false.
    bool loadAll(const QString& installPath, const MessageSink& sink);
};

// Loads a setting file ("lib") or report file ("Report") of the installation into a document with
// the dfns selection namespace; message 315 and no document when it cannot be read or parsed.
std::optional<XmlDocument> LoadSettingDoc(const QString& installPath, const QString& fileName, bool inLib,
                                          const MessageSink& sink);

// "<install>/<folder>/<file>".
QString installedPath(const QString& installPath, const QString& folder, const QString& fileName);

} // namespace kivo
