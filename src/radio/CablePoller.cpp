/*
 * Counts the attached cables on a background thread and publishes the result in the shared status
 * block. Each round opens the block, holds back while a transfer is marked, counts under the cable
 * lock, writes the fields and sleeps. If the block can't be opened, the round is skipped and tried
 * again after the period.
 */
#include "radio/CablePoller.h"
#include "radio/TransferBusyMark.h"

#include "radio/SharedStatusBlock.h"
#include "radio/UsbCable.h"

namespace kivo {

CablePoller::CablePoller(std::shared_ptr<CableSharing> sharing, std::unique_ptr<NamedLock> pollerLock)
    : m_sharing(std::move(sharing)), m_pollerLock(std::move(pollerLock))
{
}

void CablePoller::start()
{
    // The thread gets its own shares of the sharing object and the lock, and the loop is static,
    // so a thread that outlives its poller never touches the destroyed object.
    m_thread.start([sharing = m_sharing, pollerLock = m_pollerLock] {
        loop(*sharing);
        pollerLock->unlock();
    });
}

void CablePoller::loop(CableSharing& s)
{
    UsbCable cable(makeTransport(s.cableSpec)); // the poller's own cable object
    while (!s.stopFlag) {
        SharedStatusBlock block(s.blockName);
        if (block.openOrCreate()) {
            // A transfer anywhere pauses the counting, so that it never disturbs the transfer.
            while (!s.stopFlag && (s.transferBusyFlag || block.field(SharedStatusBlock::TransferBusy) == 1)) {
                // A mark left by an instance that died mid-transfer would pause every poller for good.
                if (!s.transferBusyFlag && TransferBusyMark::isStale(block.field(SharedStatusBlock::TransferBusy))) {
                    // Only reached when this instance runs no transfer itself, so its own mark is
                    // never cleared here.
                    block.setField(SharedStatusBlock::TransferBusy, 0);
                    break;
                }
                s.wake.wait(s.periodMs);
            }
            if (s.stopFlag)
                break;
            block.setField(SharedStatusBlock::PollerActive, 1);
            int count = 0;
            {
                // The device index is read and written back within the same lock as the count, so
                // both belong to one enumeration.
                NamedLockGuard cableLock(s.cableLock);
                int first = UsbCable::deviceIndex();
                count = cable.countCables(first);
                UsbCable::deviceIndex() = first;
            }
            cable.setConnected(count > 0 ? 1 : 0);
            block.setField(SharedStatusBlock::DeviceCount, count);
            block.setField(SharedStatusBlock::CableConnected, count > 0 ? 1 : 0);
            block.close();
        }
        s.wake.wait(s.periodMs);
    }
}

} // namespace kivo
