/*
 * Keeps a busy flag in a shared block in step with a shared lock for the length of a transfer. The
 * lock is taken before the flag is set and released after it is cleared, so that isStale() does
 * not take a live transfer for an abandoned one.
 */
#include "radio/TransferBusyMark.h"

#include "radio/SharedStatusBlock.h"

namespace kivo {

TransferBusyMark::TransferBusyMark(const QString& blockName)
    : m_lock(QString::fromLatin1(NamedLock::TransferLock)),
      m_block(blockName.isEmpty() ? QString::fromLatin1(SharedStatusBlock::Name) : blockName)
{
}

TransferBusyMark::~TransferBusyMark() { end(); }

void TransferBusyMark::begin()
{
    // A repeated begin() must not lock again, because end() unlocks once.
    if (m_set)
        return;
    m_lock.lockShared();
    m_block.openOrCreate();
    m_block.setField(SharedStatusBlock::TransferBusy, 1);
    m_set = true;
}

void TransferBusyMark::end()
{
    if (!m_set)
        return;
    m_block.setField(SharedStatusBlock::TransferBusy, 0);
    m_block.close();
    m_lock.unlock();
    m_set = false;
}

bool TransferBusyMark::isStale(qint32 transferBusyField)
{
    if (transferBusyField != 1)
        return false;
    NamedLock probe(QString::fromLatin1(NamedLock::TransferLock));
    return probe.tryLock(); // released again when the probe goes
}

} // namespace kivo
