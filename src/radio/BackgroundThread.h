#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace kivo {

// A thread that can be waited for with a time limit; one that outlives the wait is let go, and
// whatever its function captured stays alive with it.
class BackgroundThread {
public:
    BackgroundThread() = default;
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    void start(std::function<void()> run);
    bool running() const;
    // True when the thread has ended within ms (or never started).
    bool join(int ms);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace kivo
