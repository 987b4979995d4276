/*
 * Fills in the default names of the status block and the three locks, so that instances built this
 * way meet at the same shared objects.
 */
#include "radio/CableSharing.h"

#include "radio/NamedLock.h"
#include "radio/SharedStatusBlock.h"

namespace kivo {

CableSharing::CableSharing(const QString& spec)
    : cableSpec(spec),
      blockName(QString::fromLatin1(SharedStatusBlock::Name)),
      monitorLock(QString::fromLatin1(NamedLock::MonitorLock)),
      cableLock(QString::fromLatin1(NamedLock::CableLock)),
      pollerLock(QString::fromLatin1(NamedLock::PollerLock))
{
}

} // namespace kivo
