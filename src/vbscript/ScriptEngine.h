#pragma once

#include "xml/XmlNode.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace kivo {

// One argument of a named-function call, in the kinds the rule hooks use.
struct ScriptArg {
    enum Kind { Node, Int32, UInt32, Any, Output };
    Kind kind = Any;
    XmlNode node;   // Kind Node
    QVariant value; // Int32 / UInt32 / Any; for Output the value after the call (starts as int 0)

    static ScriptArg fromNode(const XmlNode& n) { ScriptArg a; a.kind = Node; a.node = n; return a; }
    static ScriptArg fromInt(qint32 v) { ScriptArg a; a.kind = Int32; a.value = v; return a; }
    static ScriptArg fromUInt(quint32 v) { ScriptArg a; a.kind = UInt32; a.value = v; return a; }
    static ScriptArg fromAny(const QVariant& v) { ScriptArg a; a.kind = Any; a.value = v; return a; }
    static ScriptArg output() { ScriptArg a; a.kind = Output; a.value = qint32(0); return a; }
};

// Outcome of a call: the result as a plain value (bool, integer, double, string, empty) or a node.
struct ScriptCallResult {
    bool ok = false;
    QString error;    // why the call failed (unknown function, run-time error text)
    QVariant value;
    XmlNode node;     // set when the function returned a node object
    bool isNode() const { return !node.isNull(); }
    // Converted as the hooks expect: a 32-bit signed integer / a boolean.
    qint32 toInt32() const;
    bool toBool() const;
};

// A script error as the site reports it: "IActiveScriptSite::OnScriptError()\nLine: %d\n<description>".
struct ScriptError {
    int line = 0;
    int number = 0;
    QString description;
    QString sourceLine;
    QString siteText() const;
};

// Where script errors go: a message box in the window, stderr in the command line, a list in tests.
using ScriptErrorSink = std::function<void(const ScriptError&)>;

class ScriptSite;

// The seam between the rule-script host and the interpreter: functions are called by name with
// profile nodes; the engine sees nothing but what it is given.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    virtual void setErrorSink(ScriptErrorSink sink) = 0;
    // Compiles the whole script as one block and runs its global code; false after reporting the
    // error to the sink.
    virtual bool parseScriptText(const QString& text) = 0;
    virtual bool hasFunction(const QString& name) const = 0;
    // Calls a function; Output arguments receive their final values.
    virtual ScriptCallResult call(const QString& name, QVector<ScriptArg>& args) = 0;

    // The steps of an engine start, in order; each answers false when it fails, so the model can
    // name the failing step. The site receives the engine's errors from then on.
    virtual bool setScriptSite(ScriptSite& site);
    virtual bool initNew() { return true; }
    virtual bool setScriptStarted() { return true; }
    virtual bool hasScriptDispatch() const { return true; }
};

// The engine registered under a program identifier ("VBScript", any case); null for others.
std::unique_ptr<ScriptEngine> createScriptEngine(const QString& progId);

// The start-up check: an engine can be created, given a fresh site and initialised.
bool vbScriptEngineCheck();

} // namespace kivo
