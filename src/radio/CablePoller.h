#pragma once

#include "radio/BackgroundThread.h"
#include "radio/CableSharing.h"
#include "radio/NamedLock.h"

#include <memory>

namespace kivo {

// The one cable poller of all instances: once a second it counts the attached cables under
// CableLock into the shared status block, and pauses while any instance runs a transfer.
// It holds the poller lock for its whole run, so that its death is seen by the others.
class CablePoller {
public:
    CablePoller(std::shared_ptr<CableSharing> sharing, std::unique_ptr<NamedLock> pollerLock);

    void start();
    // Waits up to ms for the thread to end after the stop flag was set; false if it did not.
    bool join(int ms) { return m_thread.join(ms); }

private:
    static void loop(CableSharing& s);

    std::shared_ptr<CableSharing> m_sharing;
    std::shared_ptr<NamedLock> m_pollerLock;
    BackgroundThread m_thread;
};

} // namespace kivo
