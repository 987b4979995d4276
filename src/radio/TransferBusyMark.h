#pragma once

#include "radio/NamedLock.h"
#include "radio/SharedStatusBlock.h"

#include <QString>

namespace kivo {

// Marks a transfer in the shared status block (TransferBusy) for as long as it runs, and holds the
// transfer lock and the block while the mark is set. The lock dies with the process, so a mark left behind by an
// instance that was killed mid-transfer can be told from a live one (IsStale) and cleared.
class TransferBusyMark {
public:
    explicit TransferBusyMark(const QString& blockName = QString());
    ~TransferBusyMark(); // ends the mark if it is still set

    void begin(); // lock, then TransferBusy := 1
    void end();   // TransferBusy := 0, then unlock
    bool isSet() const { return m_set; }

    // True when the block says a transfer runs but no process holds the transfer lock.
    static bool isStale(qint32 transferBusyField);

private:
    NamedLock m_lock;
    SharedStatusBlock m_block;
    bool m_set = false;
};

} // namespace kivo
