#pragma once

#include "platform/MessageSink.h"
#include "vbscript/ScriptEngine.h"
#include "xml/XmlDocument.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace kivo {

class AppEnvironment;
class ProductCatalog;
class RulesAhead;

// What the profile data needs of the installation and of whoever shows its messages.
struct ProfileEnvironment {
    QString installPath;             // holds the "profiletemplate" folder
    QString regionName;              // the installation's region
    XmlDocument upDownGradeSetting;  // "UpDownGradeSetting.stv", as loaded at start-up
    const ProductCatalog* catalog = nullptr; // asked by the acceptance check; outlives every document
    QMap<int, QString> modelRegions;          // region code to name, for message 503

    std::function<std::unique_ptr<ScriptEngine>()> createScriptEngine;
    // The rule script starts at the first rule a profile runs instead of at its load: for the
    // command line, whose commands mostly run none. Its errors then come with that first rule.
    bool rulesAtFirstCall = false;
    // The rule script and schema being compiled ahead of the first load of the thread that
    // started it (the window's).
    std::shared_ptr<RulesAhead> rulesAhead;
    MessageSink showMessage;
    ScriptErrorSink scriptError;

    // The installation as start-up left it.
    static ProfileEnvironment fromApp(const AppEnvironment& app);

    QString profileTemplateFile(const QString& fileName) const;
};

} // namespace kivo
