#pragma once

#include "TestSupport.h"
#include "profile/ProfileEnvironment.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"
#include "vbscript/ScriptEngine.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

namespace kivo::test {

// A rule-script engine whose functions are C++ lambdas; it records every call.
class FakeScriptEngine : public ScriptEngine {
public:
    using Function = std::function<ScriptCallResult(QVector<ScriptArg>&)>;

    explicit FakeScriptEngine(QHash<QString, Function> functions, bool parseOk = true)
        : m_functions(std::move(functions)), m_parseOk(parseOk) {}

    void setErrorSink(ScriptErrorSink sink) override { m_sink = std::move(sink); }
    bool parseScriptText(const QString& text) override;
    bool hasFunction(const QString& name) const override { return m_functions.contains(name); }
    ScriptCallResult call(const QString& name, QVector<ScriptArg>& args) override;

    QStringList calls;
    QString parsedText;

private:
    QHash<QString, Function> m_functions;
    bool m_parseOk;
    ScriptErrorSink m_sink;
};

ScriptCallResult scriptValue(const QVariant& value);
ScriptCallResult scriptNode(const XmlNode& node);

// An installation in a fresh folder: the fixture schema and up/down-grade setting, a rule script
// text, the region "Europe" supporting code "07" at codeplug version 2, and a recorder of messages.
class ProfileTestbed {
public:
    // useRules: the fixture rule script under the interpreter instead of the fake engine.
    explicit ProfileTestbed(bool useRules = false);

    ProfileEnvironment environment();
    static QString fixturePath(const QString& name);
    static QString fixtureText(const QString& name);
    // The version-1 fixture profile, with each (from, to) text replacement applied.
    static QString profileText(const QList<QPair<QString, QString>>& replacements = {});
    QString writeFile(const QString& name, const QString& text);

    TempFolder temp;
    QString installPath;
    bool useRules;
    QList<ScriptError> scriptErrors;
    QHash<QString, FakeScriptEngine::Function> functions;
    bool scriptParses = true;
    int enginesCreated = 0;
    FakeScriptEngine* engine = nullptr; // the last one created
    QList<QPair<int, QString>> messages;
    SettingDocuments settings;
    std::unique_ptr<ProductCatalog> catalog;
    QMap<int, QString> modelRegions;
};

} // namespace kivo::test
