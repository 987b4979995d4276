#pragma once

#include <QString>

namespace kivo {

// What an engine operation reports: progress in percent, done, a failure with its code
// (-1 communication failure, or the failing step's result), or the radio's memory fault code.
struct TransferStatus {
    enum Kind { ProgressReport = 1, DoneReport = 2, FailureReport = 3, WarningReport = 4 };
    // The failure value when the cable lock could not be taken; nothing was sent to the radio.
    static constexpr int LockUnavailable = -20;
    // The failure value when the system keeps the cable from this user (CableAccess names it).
    static constexpr int CableNotPermitted = -21;
    // The failure value when the cable could not be opened and its driver said why (in text).
    static constexpr int CableUnavailable = -22;
    int kind = 0;
    int value = 0;
    QString text{}; // the driver's reason, with CableUnavailable

    bool operator==(const TransferStatus& o) const { return kind == o.kind && value == o.value; }
};

} // namespace kivo
