#pragma once

#include "vbscript/VBScriptEngine.h"

#include <QString>
#include <memory>
#include <mutex>
#include <thread>

namespace kivo {

class XmlSchema;
struct ProfileEnvironment;

// The installation's rule script and schema compiled on a thread of their own while the window
// starts, so that the first profile it opens does not wait for either.
class RulesAhead {
public:
    // Starts the compile; the calling thread is the one that takes the result.
    explicit RulesAhead(const ProfileEnvironment& environment);
    ~RulesAhead(); // waits for the compile
    RulesAhead(const RulesAhead&) = delete;
    RulesAhead& operator=(const RulesAhead&) = delete;

    // On the thread that made it, the first time: waits for the compile and hands what compiled
    // to that thread's next load. Elsewhere, or again, nothing. A file that is missing or does not
    // compile hands nothing over: the load reports it as it would have.
    void adoptOnce();

private:
    std::thread::id m_owner;
    std::once_flag m_adopted;
    std::thread m_thread;
    CompiledScript m_script;
    QString m_schemaText;
    std::shared_ptr<const XmlSchema> m_schema;
};

} // namespace kivo
