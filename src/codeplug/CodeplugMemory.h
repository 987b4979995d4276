#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

namespace kivo {

// The read, identification and write sequences of the programming engine run on a radio's memory
// without a cable: what the radio would deliver, and what its memory would hold after a write.
class CodeplugMemory {
public:
    // A cleared image filled block by block in the read sequence's order.
    static VirtualCP ReadImage(const RadioFile& radio);
    static RadioIdentity Identify(const RadioFile& radio);
    // The settings block, the frequency entries and the compander marker as the write sequence
    // sends them (the firmware patch step is not part of it).
    static void WriteImage(const VirtualCP& image, RadioFile& radio);
};

} // namespace kivo
