#pragma once

#include "vbscript/Ast.h"

#include <QString>

namespace kivo::vbs {

// Compiles one block of script text against the engine's script-level names. Raises
// ScriptCompileError with the first error; the scope passed in is left unchanged.
CompiledUnit compileScript(const QString& source, const GlobalScope& scope);

// One literal constant as a script would write it ("12", "-1.5", "&HFF", "\"text\"", True, Empty, Null);
// false for anything else.
bool parseLiteral(const QString& text, Variant& value);

} // namespace kivo::vbs
