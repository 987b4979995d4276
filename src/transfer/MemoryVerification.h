#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/VirtualCP.h"

#include <QStringList>

namespace kivo {

// The read-back check after a write: what the radio must hold in every byte the write sent
// (settings block, channel records, code groups and frequency entries; the read sequence
// does not see the compander marker), compared
// with what a read of it now delivered.
namespace MemoryVerification {

// The memory before the write with the image written over it.
RadioFile ExpectedAfterWrite(const RadioFile& before, const VirtualCP& image);
// "0x10024 (channel 1, byte 0): wrote 05, radio holds 00" for the first differences, at most max.
QStringList Differences(const RadioFile& expected, const RadioFile& readBack, const VirtualCP& image, int max = 8);

} // namespace MemoryVerification

} // namespace kivo
