/*
 * Turns the plain result of a script call into the integer or boolean a hook asks for, and holds
 * the engine parts that need no interpreter: the error text, the site hookup, the lookup by
 * identifier and the start-up check. Results go through asScriptValue and then the language's own
 * conversion, whose errors end here as 0 or false.
 */
#include "vbscript/ScriptEngine.h"

#include "vbscript/ScriptErrors.h"
#include "vbscript/ScriptSite.h"
#include "vbscript/VBScriptEngine.h"
#include "vbscript/VariantOps.h"

namespace kivo {

namespace {

// The call result as the language would convert it; non-numbers give nothing.
bool asScriptValue(const QVariant& v, vbs::Variant& out)
{
    switch (v.typeId()) {
    case QMetaType::Bool: out = vbs::Variant::boolean(v.toBool()); return true;
    // Every number travels as a double, so an unsigned 3000000000 keeps its value here and toLong
    // decides about the range.
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double:
        out = vbs::Variant::dbl(v.toDouble());
        return true;
    case QMetaType::QString: out = vbs::Variant::string(v.toString()); return true;
    default: return false;
    }
}

} // namespace

qint32 ScriptCallResult::toInt32() const
{
    vbs::Variant v;
    if (!asScriptValue(value, v))
        return 0;
    try {
        return vbs::toLong(v);
    } catch (const vbs::ScriptRuntimeError&) {
        return 0;
    }
}

bool ScriptCallResult::toBool() const
{
    vbs::Variant v;
    if (!asScriptValue(value, v))
        return false;
    try {
        return vbs::toBool(v);
    } catch (const vbs::ScriptRuntimeError&) {
        return false;
    }
}

QString ScriptError::siteText() const
{
    // The description is appended after arg(), so a "%1" inside it stays as written.
    return QStringLiteral("IActiveScriptSite::OnScriptError()\nLine: %1\n").arg(line) + description;
}

bool ScriptEngine::setScriptSite(ScriptSite& site)
{
    site.addRef();
    // The sink holds a reference to the site, not a copy, so the site must outlive the engine or
    // the sink be replaced first.
    setErrorSink([&site](const ScriptError& e) { site.onScriptError(e); });
    return true;
}

std::unique_ptr<ScriptEngine> createScriptEngine(const QString& progId)
{
    if (progId.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return std::make_unique<VBScriptEngine>();
}

bool vbScriptEngineCheck()
{
    // Declared before the engine and so destroyed after it, because the engine's sink refers to
    // this site.
    ScriptSite site;
    std::unique_ptr<ScriptEngine> engine = createScriptEngine(QStringLiteral("VBScript"));
    return engine && engine->setScriptSite(site) && engine->initNew();
}

} // namespace kivo
