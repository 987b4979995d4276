#pragma once

#include "log/TransferRecord.h"

namespace kivo {

// What the transfer controller needs of the programming log: one record written when a transfer
// starts and completed when it ends. A recorder never throws and never blocks on a network; a
// record it cannot keep is reported through its own notices, the transfer goes on.
class TransferRecorder {
public:
    virtual ~TransferRecorder() = default;
    // Writes record (its result NotFinished); the key to complete it with, 0 when none was kept.
    virtual qint64 begin(const TransferRecord& record) = 0;
    // Completes the record of key with the outcome (result, duration, radio, image, backup).
    virtual void complete(qint64 key, const TransferRecord& record) = 0;
};

} // namespace kivo
