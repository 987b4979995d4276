#pragma once

#include "radio/WakeEvent.h"

#include <QString>

#include <atomic>

namespace kivo {

// What the cable monitor and the cable poller of one instance share: the names of the shared
// objects, the cable choice, and the process flags of the shutdown and of a running transfer.
struct CableSharing {
    QString cableSpec;   // the driver choice (see makeTransport)
    QString blockName;   // the shared status block
    QString monitorLock;
    QString cableLock;
    QString pollerLock;
    int periodMs = 1000;

    std::atomic<int> stopFlag{0};
    std::atomic<int> transferBusyFlag{0}; // 1 while this instance runs a transfer
    std::atomic<int> deviceCount{0};      // the last DeviceCount the monitor read
    WakeEvent wake;

    // The names every instance uses (with the prefix of KIVOCPS_IPC_PREFIX applied by the objects).
    explicit CableSharing(const QString& spec);
};

} // namespace kivo
