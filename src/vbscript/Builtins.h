#pragma once

#include "vbscript/Variant.h"

#include <QString>
#include <span>

namespace kivo::vbs {

// The built-in functions and constants a script may use.
struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs;
    Variant (*fn)(std::span<const Variant> args);
};

int findBuiltin(const QString& lowerName); // -1 when there is none
const Builtin& builtin(int index);
// vbCrLf, vbTextCompare, vbObjectError, …
bool findConstant(const QString& lowerName, Variant& value);

} // namespace kivo::vbs
