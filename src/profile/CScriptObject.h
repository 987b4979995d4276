#pragma once

#include "vbscript/ScriptEngine.h"
#include "xml/XmlSchema.h"

#include <memory>

namespace kivo {

// What every data item of one loaded profile shares: the rule-script engine whose functions the
// hooks name, the schema that the profile was validated against (where the hooks are named), and
// where script errors the host finds go (as the engine's own do).
struct CScriptObject {
    std::shared_ptr<ScriptEngine> engine;
    std::shared_ptr<const XmlSchema> schema;
    ScriptErrorSink scriptErrors;
};

} // namespace kivo
