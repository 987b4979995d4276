/*
 * A flag guarded by a mutex, with a condition variable to wake waiters; the predicate in the wait
 * filters out spurious wake-ups.
 */
#include "radio/WakeEvent.h"

#include <chrono>

namespace kivo {

void WakeEvent::set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void WakeEvent::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool WakeEvent::wait(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; });
}

} // namespace kivo
