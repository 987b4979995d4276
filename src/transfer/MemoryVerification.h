#pragma once

#include "codeplug/MemoryMap.h"

#include <QStringList>

namespace kivo {

// The read-back checks after a write or a restore: what the radio was meant to hold, compared
// with what a read of it now delivered.
namespace MemoryVerification {

// "0x10024 (channel 1, byte 0): wrote 05, the radio holds 00" for the first differences in the
// listed bytes of intended, at most max; a byte the read-back never delivered is a difference too.
QStringList differences(const MemoryMap& intended, const MemoryMap& readBack, int max = 8);
// The names of the memory map's blocks (an address for bytes outside them) in which readBack
// differs from the listed bytes of expected.
QStringList differingBlocks(const MemoryMap& expected, const MemoryMap& readBack);

} // namespace MemoryVerification

} // namespace kivo
