#pragma once

#include <QtGlobal>
#include <chrono>

namespace kivo::vbs {

// What one entry from the host (the global code of a block, one function call) may spend: steps
// (statements and loop rounds) and time, past which the script ends with an error that
// On Error Resume Next cannot hold back; and the bytes it holds (its variables' strings and arrays,
// and the nodes and text it adds to documents), past which making more fails with "Out of memory".
// A runaway loop ends instead of hanging or exhausting memory; one that makes and drops many strings
// does not run out, since what it dropped is not held.
struct ScriptBudget {
    qint64 steps = 10'000'000;
    std::chrono::milliseconds time{3000};
    qint64 memory = qint64(256) << 20;
};
inline constexpr ScriptBudget DefaultScriptBudget{};

// Counts bytes a script makes against the budget of the running entry (none outside one): a value
// it may drop again (a string, an array), counted for as long as its variables hold it.
void spendMemory(qint64 bytes);
// Bytes that stay made for the rest of the entry: nodes and text it adds to a document.
void spendKeptMemory(qint64 bytes);

} // namespace kivo::vbs
