#pragma once

#include "radio/BackgroundThread.h"
#include "radio/CableSharing.h"

#include <QPointer>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace kivo {

class CablePoller;
class SharedStatusBlock;

// The cable monitor of one instance: once a second it reads the shared status block under
// MonitorLock, reports whether exactly one cable is ready, and starts the cable poller in this
// instance when no live poller runs anywhere (also when the last one died without a word). From start
// to stop it holds the shared status block, which lives as long as some instance holds it.
class CableMonitor {
public:
    explicit CableMonitor(const QString& cableSpec);
    explicit CableMonitor(std::shared_ptr<CableSharing> sharing);
    ~CableMonitor();

    // ready is posted to receiver's thread, or called on the monitor's thread without a receiver.
    void setReadyCallback(QObject* receiver, std::function<void(bool ready)> ready);
    // Called on the monitor's thread when this instance has just started the poller.
    void setPollerStartedCallback(std::function<void()> started);

    void start();
    // The shutdown: PollerActive 0 if the poller is ours, stop flag and wake-up, then up to 5 s
    // for the poller and 5 s for the monitor to end.
    void stop();

    bool runsPoller() const;
    CableSharing& sharing() { return *m_sharing; }

private:
    void loop();
    void startPoller(bool blockOpen, SharedStatusBlock& block);

    std::shared_ptr<CableSharing> m_sharing;
    mutable std::mutex m_mutex;
    std::unique_ptr<CablePoller> m_poller;
    std::unique_ptr<SharedStatusBlock> m_held;
    QPointer<QObject> m_receiver;
    bool m_hasReceiver = false;
    std::function<void(bool)> m_ready;
    std::function<void()> m_pollerStarted;
    BackgroundThread m_thread;
    bool m_stopped = false;
};

} // namespace kivo
