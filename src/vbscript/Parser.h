#pragma once

#include "vbscript/Ast.h"

#include <QString>

namespace kivo::vbs {

// Compiles one block of script text against the engine's script-level names. Raises
// ScriptCompileError with the first error; the scope passed in is left unchanged.
CompiledUnit compileScript(const QString& source, const GlobalScope& scope);

} // namespace kivo::vbs
