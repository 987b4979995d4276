/*
 * Compiles blocks of script text into an interpreter's global scope, runs their global code, and
 * then calls the functions they define. A block has to be parsed before its functions can be
 * found, and its text is kept under its unit number so that an error can quote the failing line.
 * Qt values become script variants on the way in and are converted back on the way out. Compile
 * errors, runtime errors and memory exhaustion are caught here and become a false result with a
 * stored last error.
 */
#include "vbscript/VBScriptEngine.h"

#include "vbscript/DomNode.h"
#include "vbscript/Interpreter.h"
#include "vbscript/Parser.h"
#include "vbscript/ScriptErrors.h"
#include "vbscript/VariantOps.h"


namespace kivo {

using namespace vbs;

namespace {

// Line n (1-based) of a block's text; empty past its end.
QString sourceLine(const QString& text, int n)
{
    qsizetype start = 0;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR, LF and CR LF each end one line. For "a", CR, LF, "b" and n = 2, the CR at index 1
        // skips the LF, start becomes 3 and the rest, "b", is returned.
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (line == n)
                return text.mid(start, i - start);
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
            ++line;
        }
    }
    return line == n ? text.mid(start) : QString();
}

// The compiled form of the last block this thread compiled into a fresh engine: every profile
// load starts an engine on the same rule script, and the compiled tree is never written to. Per
// thread, so that no two threads share one.
struct FirstBlockCache {
    QString text;
    std::shared_ptr<const CompiledUnit> unit;
};
thread_local FirstBlockCache t_firstBlock;

// A cached unit was compiled against an empty scope, so it fits only an engine that has no units
// and no names yet.
bool freshScope(const GlobalScope& scope) { return scope.unitCount == 0 && scope.names.isEmpty(); }

Variant fromQVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return Variant();
    case QMetaType::Bool: return Variant::boolean(v.toBool());
    case QMetaType::Int: return Variant::lng(v.toInt());
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: {
        const double d = v.toDouble();
        // The range is tested as a double so that one check serves signed and unsigned sources: 5
        // becomes a Long, 3000000000 becomes a Double.
        return d >= INT32_MIN && d <= INT32_MAX ? Variant::lng(qint32(v.toLongLong())) : Variant::dbl(d);
    }
    case QMetaType::Double: return Variant::dbl(v.toDouble());
    default: return Variant::string(v.toString());
    }
}

QVariant toQVariant(const Variant& v)
{
    switch (v.type()) {
    case VarType::Boolean: return v.intValue() != 0;
    case VarType::Byte: case VarType::Integer: case VarType::Long: return v.intValue();
    case VarType::Double: return v.doubleValue();
    case VarType::String: return v.stringValue();
    // Empty, Null, objects and arrays all end as an invalid QVariant, so a caller cannot tell them
    // apart.
    default: return QVariant();
    }
}

Variant argumentValue(const ScriptArg& a)
{
    switch (a.kind) {
    case ScriptArg::Node: return wrapNode(a.node);
    case ScriptArg::Int32: return Variant::lng(a.value.toInt());
    case ScriptArg::UInt32: return fromQVariant(QVariant(a.value.toUInt()));
    // An output that the caller left unset enters the script as Long 0, not as Empty.
    case ScriptArg::Output: return a.value.isValid() ? fromQVariant(a.value) : Variant::lng(0);
    case ScriptArg::Any: break;
    }
    return fromQVariant(a.value);
}

// An output as the hooks read it: a 32-bit integer where the value converts to one.
QVariant outputValue(const Variant& v)
{
    try {
        // A value that toLong rejects keeps its own type: 2.5 becomes 2 by banker's rounding,
        // while 3000000000 is out of range, raises, and is returned below as a double.
        if (!v.isObject() && !v.isArray() && !v.isNull())
            return toLong(v);
    } catch (const ScriptRuntimeError&) {
    }
    return toQVariant(v);
}

} // namespace

VBScriptEngine::VBScriptEngine() : m_interp(std::make_unique<Interpreter>()) {}
// Defined here because the header only forward-declares Interpreter, and the unique pointer needs
// the complete type to delete it.
VBScriptEngine::~VBScriptEngine() = default;

void VBScriptEngine::setBudget(const ScriptBudget& budget)
{
    m_interp->setBudget(budget);
}

void VBScriptEngine::setErrorSink(ScriptErrorSink sink)
{
    m_sink = std::move(sink);
}

void VBScriptEngine::report(int number, const QString& description, int line, int unit)
{
    // Starting from a blank error keeps the source line of an earlier error from surviving when
    // this one has no unit or line.
    m_lastError = ScriptError();
    m_lastError.number = number;
    m_lastError.description = description;
    m_lastError.line = line;
    if (unit >= 0 && size_t(unit) < m_sources.size() && line >= 1)
        m_lastError.sourceLine = sourceLine(m_sources[size_t(unit)], line);
    if (m_sink)
        m_sink(m_lastError);
}

CompiledScript VBScriptEngine::compileAhead(const QString& text)
{
    CompiledScript compiled{text, nullptr};
    try {
        // The empty scope matches what freshScope demands before a cached unit is used.
        compiled.unit = std::make_shared<const CompiledUnit>(compileScript(text, GlobalScope()));
    } catch (const ScriptCompileError&) {
        // the engine that parses it reports the error
    } catch (const std::bad_alloc&) {
    }
    return compiled;
}

void VBScriptEngine::adopt(const CompiledScript& script)
{
    // A script that failed to compile leaves the thread's cache as it was.
    if (script.unit)
        t_firstBlock = {script.text, script.unit};
}

bool VBScriptEngine::checkSyntax(const QString& text)
{
    // The text is stored only while it is checked, so that report can quote the faulty line; it
    // must stay until after the handlers have run.
    m_sources.push_back(text);
    const int unit = int(m_sources.size()) - 1;
    bool ok = true;
    try {
        compileScript(text, m_interp->scope());
    } catch (const ScriptCompileError& e) {
        report(e.number, errorDescription(e.number), e.line, unit);
        ok = false;
    } catch (const std::bad_alloc&) {
        report(ErrOutOfMemory, errorDescription(ErrOutOfMemory), 0, unit);
        ok = false;
    }
    m_sources.pop_back();
    return ok;
}

bool VBScriptEngine::parseScriptText(const QString& text)
{
    const int unit = m_interp->scope().unitCount;
    // The block's number is the interpreter's unit count, and the list is cut or grown to end at
    // it. A text left there by a block that did not advance the count is overwritten.
    m_sources.resize(size_t(unit) + 1);
    m_sources[size_t(unit)] = text;
    std::shared_ptr<const CompiledUnit> compiled;
    try {
        const bool fresh = freshScope(m_interp->scope());
        if (fresh && t_firstBlock.unit && t_firstBlock.text == text) {
            compiled = t_firstBlock.unit;
        } else {
            compiled = std::make_shared<const CompiledUnit>(compileScript(text, m_interp->scope()));
            // Only a unit compiled in a fresh scope may be cached, since a later block is compiled
            // against the names already present.
            if (fresh)
                t_firstBlock = {text, compiled};
        }
    } catch (const ScriptCompileError& e) {
        report(e.number, errorDescription(e.number), e.line, unit);
        return false;
    } catch (const std::bad_alloc&) {
        report(ErrOutOfMemory, errorDescription(ErrOutOfMemory), 0, unit);
        return false;
    }
    try {
        m_interp->run(*compiled);
    } catch (const ScriptRuntimeError& e) {
        // The error names its own unit, and the line is quoted from that one instead of assuming
        // this block.
        report(e.number, e.description, e.line, e.unit);
        return false;
    } catch (const std::bad_alloc&) {
        // As for a call: global code that runs out of memory fails the parse, it does not escape.
        report(ErrOutOfMemory, errorDescription(ErrOutOfMemory), 0, unit);
        return false;
    }
    return true;
}

bool VBScriptEngine::hasFunction(const QString& name) const
{
    return m_interp->findFunction(name) != nullptr;
}

QVector<bool> VBScriptEngine::byRefParameters(const QString& name) const
{
    QVector<bool> byRef;
    // A function without parameters also gives an empty list; hasFunction tells the two cases
    // apart.
    if (const Function* fn = m_interp->findFunction(name))
        for (const auto& p : fn->params)
            byRef << p.byRef;
    return byRef;
}

bool VBScriptEngine::invoke(const QString& name, std::vector<Variant>& args, Variant& result)
{
    m_lastError = ScriptError();
    const Function* fn = m_interp->findFunction(name);
    if (!fn) {
        m_lastError.number = ErrUndefinedProc;
        m_lastError.description = QStringLiteral("Unknown name: ") + name;
        return false;
    }
    // The count must match exactly, as missing arguments are not filled in.
    if (args.size() != fn->params.size()) {
        m_lastError.number = ErrWrongArgCount;
        m_lastError.description = errorDescription(ErrWrongArgCount);
        return false;
    }
    std::vector<Variant*> refs;
    refs.reserve(args.size());
    // The pointers refer to the caller's elements, so what the script assigns to a parameter lands
    // in args, which must not be resized during the call.
    for (Variant& a : args)
        refs.push_back(&a);
    try {
        // If the call throws, the assignment does not happen and result keeps its former value.
        result = m_interp->call(*fn, refs);
        return true;
    } catch (const ScriptRuntimeError& e) {
        report(e.number, e.description, e.line, e.unit);
    } catch (const std::bad_alloc&) {
        report(ErrOutOfMemory, errorDescription(ErrOutOfMemory), 0, -1);
    }
    return false;
}

ScriptCallResult VBScriptEngine::call(const QString& name, QVector<ScriptArg>& args)
{
    ScriptCallResult r;
    std::vector<Variant> values;
    values.reserve(size_t(args.size()));
    for (const ScriptArg& a : args)
        values.push_back(argumentValue(a));
    Variant result;
    // A failed call returns before any output is copied back, so the caller's args stay unchanged.
    if (!invoke(name, values, result)) {
        r.error = m_lastError.description;
        return r;
    }
    // Values and args share positions. Although every argument is bound by reference, only those
    // marked Output are written back.
    for (qsizetype i = 0; i < args.size(); ++i)
        if (args[i].kind == ScriptArg::Output)
            args[i].value = outputValue(values[size_t(i)]);
    r.ok = true;
    if (result.isObject()) {
        // Nothing, or an object that is not a DomNode, sets no node, yet the call still counts as
        // successful.
        if (result.objectValue())
            if (auto* node = dynamic_cast<DomNode*>(result.objectValue().get()))
                r.node = node->node();
    } else {
        r.value = toQVariant(result);
    }
    return r;
}

} // namespace kivo
