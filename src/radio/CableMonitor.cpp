/*
 * Watches the cable state for one instance on a background thread. Each round waits out a transfer
 * of this instance, reads the shared status block under the monitor lock, starts a poller if this
 * instance has none and the poller lock is free, and reports readiness. The poller writes the
 * block and the monitor reads it, so the two meet only there and in the sharing object. Callbacks
 * are read without a lock and therefore have to be set before start.
 */
#include "radio/CableMonitor.h"

#include "radio/CablePoller.h"
#include "radio/NamedLock.h"
#include "radio/SharedStatusBlock.h"

#include <QMetaObject>

namespace kivo {

namespace {
constexpr int ShutdownWaitMs = 5000;
}

CableMonitor::CableMonitor(const QString& cableSpec) : CableMonitor(std::make_shared<CableSharing>(cableSpec)) {}

CableMonitor::CableMonitor(std::shared_ptr<CableSharing> sharing) : m_sharing(std::move(sharing)) {}

CableMonitor::~CableMonitor() { stop(); }

void CableMonitor::setReadyCallback(QObject* receiver, std::function<void(bool)> ready)
{
    m_receiver = receiver;
    // Remembers that a receiver was given, because the QPointer turns null when the receiver dies.
    // Without this flag a dead receiver would look like none, and the callback would run on the
    // monitor's thread.
    m_hasReceiver = receiver != nullptr;
    m_ready = std::move(ready);
}

void CableMonitor::setPollerStartedCallback(std::function<void()> started) { m_pollerStarted = std::move(started); }

bool CableMonitor::runsPoller() const
{
    std::lock_guard lock(m_mutex);
    return m_poller != nullptr;
}

void CableMonitor::start()
{
    m_held = std::make_unique<SharedStatusBlock>(m_sharing->blockName);
    m_held->openOrCreate();
    m_sharing->stopFlag = 0;
    m_sharing->wake.reset();
    m_stopped = false;
    m_thread.start([this] { loop(); });
}

void CableMonitor::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    std::unique_ptr<CablePoller> poller;
    {
        std::lock_guard lock(m_mutex);
        // The poller is taken out under the mutex but waited for outside it, so the monitor's loop
        // can still call runsPoller meanwhile.
        poller = std::move(m_poller);
    }
    if (poller) // another instance's monitor starts a new poller within about a second
        SharedStatusBlock::writeField(SharedStatusBlock::PollerActive, 0, m_sharing->blockName);
    m_sharing->stopFlag = 1;
    // Wakes sleeping loops so they see the stop flag without waiting out their period.
    m_sharing->wake.set();
    if (poller)
        poller->join(ShutdownWaitMs);
    m_thread.join(ShutdownWaitMs);
    m_held.reset();
}

void CableMonitor::startPoller(bool blockOpen, SharedStatusBlock& block)
{
    // A live poller holds the poller lock; one whose process died has lost it.
    auto pollerLock = std::make_unique<NamedLock>(m_sharing->pollerLock);
    // Failing to get the lock is the normal case when another instance already polls; the next
    // round tries again.
    if (!pollerLock->tryLock())
        return;
    if (blockOpen)
        block.setField(SharedStatusBlock::PollerActive, 1);
    // The lock moves into the poller, which keeps it until its loop ends.
    auto poller = std::make_unique<CablePoller>(m_sharing, std::move(pollerLock));
    poller->start();
    {
        std::lock_guard lock(m_mutex);
        m_poller = std::move(poller);
    }
    if (m_pollerStarted)
        m_pollerStarted();
}

void CableMonitor::loop()
{
    CableSharing& s = *m_sharing;
    while (!s.stopFlag) {
        while (!s.stopFlag && s.transferBusyFlag)
            s.wake.wait(s.periodMs);
        if (s.stopFlag)
            break;
        bool ready = false;
        {
            NamedLockGuard monitorLock(s.monitorLock);
            SharedStatusBlock block(s.blockName);
            const bool open = block.openExisting();
            if (open) {
                const qint32 count = block.field(SharedStatusBlock::DeviceCount);
                s.deviceCount = count;
                // Two cables give CableConnected 1 but DeviceCount 2, and so count as not ready.
                ready = block.field(SharedStatusBlock::CableConnected) == 1 && count <= 1
                    && block.field(SharedStatusBlock::TransferBusy) != 1;
            }
            if (!runsPoller())
                startPoller(open, block);
            if (m_ready) {
                if (!m_hasReceiver)
                    m_ready(ready);
                else if (QObject* receiver = m_receiver.data())
                    QMetaObject::invokeMethod(receiver, [f = m_ready, ready] { f(ready); }, Qt::QueuedConnection);
            }
        }
        // The wait lies outside the block above, so the monitor lock is free for other instances
        // between rounds.
        s.wake.wait(s.periodMs);
    }
}

} // namespace kivo
