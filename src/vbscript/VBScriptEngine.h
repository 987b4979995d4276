#pragma once

#include "vbscript/ScriptBudget.h"
#include "vbscript/ScriptEngine.h"
#include "vbscript/Variant.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace kivo {

namespace vbs {
class Interpreter;
struct CompiledUnit;
}

// A script compiled on one thread for the engines another thread will start on the same text.
struct CompiledScript {
    QString text;
    std::shared_ptr<const vbs::CompiledUnit> unit; // null when the text does not compile
};

// The VBScript interpreter behind the script-engine seam.
class VBScriptEngine : public ScriptEngine {
public:
    VBScriptEngine();
    ~VBScriptEngine() override;

    // Compiles text as the first block of a fresh engine, on any thread; nothing runs.
    static CompiledScript compileAhead(const QString& text);
    // Engines of this thread started on script.text take its compiled form. Call it once the thread
    // that compiled it no longer uses it.
    static void adopt(const CompiledScript& script);

    void setErrorSink(ScriptErrorSink sink) override;
    bool parseScriptText(const QString& text) override;
    bool hasFunction(const QString& name) const override;
    ScriptCallResult call(const QString& name, QVector<ScriptArg>& args) override;

    // What the global code and each call may spend before it ends with a script error.
    void setBudget(const vbs::ScriptBudget& budget);

    // Compiles without running anything (the command line's check); errors go to the sink.
    bool checkSyntax(const QString& text);
    // Calls a function with every argument bound by reference; false after reporting to the sink
    // (or, for an unknown function or a wrong argument count, with lastError() set only).
    bool invoke(const QString& name, std::vector<vbs::Variant>& args, vbs::Variant& result);
    // Which parameters of a function are ByRef; empty when there is no such function.
    QVector<bool> byRefParameters(const QString& name) const;
    const ScriptError& lastError() const { return m_lastError; }

private:
    void report(int number, const QString& description, int line, int unit);

    std::unique_ptr<vbs::Interpreter> m_interp;
    ScriptErrorSink m_sink;
    ScriptError m_lastError;
    std::vector<QString> m_sources; // the text of each compiled block
};

} // namespace kivo
