#pragma once

#include "vbscript/VBScriptEngine.h"
#include "vbscript/VariantOps.h"

#include <QString>
#include <vector>

namespace kivo::test {

// "TypeName value" of a script value, as the command line prints it.
inline QString describe(const vbs::Variant& v)
{
    if (v.isNull() || v.isEmpty() || v.isObject() || v.isArray())
        return vbs::typeName(v);
    return vbs::typeName(v) + u' ' + vbs::toString(v);
}

// An engine that records every error it reports.
struct ScriptFixture {
    VBScriptEngine engine;
    std::vector<ScriptError> errors;

    ScriptFixture()
    {
        engine.setErrorSink([this](const ScriptError& e) { errors.push_back(e); });
    }
    bool load(const QString& text) { return engine.parseScriptText(text); }
    // Calls a function without arguments; "error N line L" when it fails.
    QString run(const QString& name, std::vector<vbs::Variant> args = {})
    {
        vbs::Variant result;
        if (!engine.invoke(name, args, result))
            return QStringLiteral("error %1 line %2").arg(engine.lastError().number).arg(engine.lastError().line);
        return describe(result);
    }
};

} // namespace kivo::test
