#pragma once

#include <QtGlobal>
#include <chrono>

namespace kivo::vbs {

// What one entry from the host (the global code of a block, one function call) may spend: steps
// (statements and loop rounds) and time. A runaway loop ends with a script error that
// On Error Resume Next cannot hold back.
struct ScriptBudget {
    qint64 steps = 0;
    std::chrono::milliseconds time{0};
};
inline constexpr ScriptBudget DefaultScriptBudget{10'000'000, std::chrono::milliseconds(3000)};

} // namespace kivo::vbs
