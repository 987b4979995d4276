#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/VirtualCP.h"

namespace kivo {

class CKivoCPSDoc;

// The memory of a radio that holds a profile, as such a radio would keep it: the shipped demo
// radios, which the simulated radio serves when no programming cable is connected.
class DemoRadio {
public:
    // The radio memory of a profile (a model template as File New makes it). Raises CKivoCPSException.
    static RadioFile FromDocument(CKivoCPSDoc& document);
    // The memory of every block of the image, packed as the radio keeps it.
    static RadioFile FromImage(const VirtualCP& image);
};

} // namespace kivo
