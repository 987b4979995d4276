#pragma once

#include <condition_variable>
#include <mutex>

namespace kivo {

// Ends the 1-second waits of the background threads early. Once set it stays set (every waiter,
// now and later, returns at once) until reset.
class WakeEvent {
public:
    void set();
    void reset();
    // True when the event is set (at once or while waiting), false after ms without it.
    bool wait(int ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace kivo
