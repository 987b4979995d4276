#pragma once

#include "vbscript/ScriptErrors.h"
#include "xml/XmlException.h"

namespace kivo::vbs {

// The number of an unspecified failure of the document services.
inline constexpr int DomErrorNumber = -2147467259;

// Runs a document operation, turning the XML layer's errors into run-time errors.
template <typename F>
auto domCall(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const XmlException& e) {
        throw ScriptRuntimeError(DomErrorNumber, e.message() + QStringLiteral(": ") + e.description(), e.source());
    }
}

} // namespace kivo::vbs
