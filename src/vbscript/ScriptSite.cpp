/*
 * Passes script errors to the sink; without one they are dropped.
 */
#include "vbscript/ScriptSite.h"

namespace kivo {

void ScriptSite::onScriptError(const ScriptError& error) const
{
    if (m_sink)
        m_sink(error);
}

} // namespace kivo
