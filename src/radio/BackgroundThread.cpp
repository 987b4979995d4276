/*
 * Runs a function on its own thread and lets the owner wait for its end for a limited time. The
 * thread and the object share a small state block, so the thread can still report its end after
 * the object is gone.
 */
#include "radio/BackgroundThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kivo {

struct BackgroundThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// Destroying a joinable std::thread would terminate the process, so one still running is detached.
BackgroundThread::~BackgroundThread()
{
    if (m_thread.joinable())
        m_thread.detach();
}

void BackgroundThread::start(std::function<void()> run)
{
    m_state = std::make_shared<State>();
    m_thread = std::thread([state = m_state, run = std::move(run)] {
        run();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->ended.notify_all();
    });
}

bool BackgroundThread::running() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return !m_state->done;
}

bool BackgroundThread::join(int ms)
{
    if (!m_thread.joinable())
        return true;
    std::unique_lock lock(m_state->mutex);
    if (!m_state->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->done; }))
        return false;
    lock.unlock();
    // The function has returned by now, so this join is brief.
    m_thread.join();
    return true;
}

} // namespace kivo
