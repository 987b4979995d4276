#pragma once

#include "vbscript/ScriptEngine.h"

#include <QHash>
#include <QString>

namespace kivo {

// The host side given to a script engine: it shows the engine's errors and offers no named items,
// so a script sees nothing but the nodes passed to its functions. A member of the data model.
class ScriptSite {
public:
    explicit ScriptSite(ScriptErrorSink sink = {}) : m_sink(std::move(sink)) {}

    void setErrorSink(ScriptErrorSink sink) { m_sink = std::move(sink); }

    // Counted, never deleting: the owner decides the lifetime.
    int addRef() { return ++m_refs; }
    int release() { return m_refs > 0 ? --m_refs : 0; }
    int refCount() const { return m_refs; }

    // Named items the script may reach by name: none are ever added.
    bool hasItem(const QString& name) const { return m_items.contains(name); }

    // Hands the error text to the sink and accepts; the engine fails the running call.
    void onScriptError(const ScriptError& error) const;

private:
    ScriptErrorSink m_sink;
    int m_refs = 1;
    QHash<QString, int> m_items;
};

} // namespace kivo
