// Both image conversions from an arbitrary radio file: the image a read decodes becomes profile text,
// and that text fills a cleared image again and is packed into the radio's memory, as a write does.
// Run: ./fuzz_image2xml -max_total_time=300 corpus/image2xml
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"
#include "platform/CKivoCPSException.h"

#include <cstdint>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RadioFile radio;
    if (!radio.parse(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    VirtualCP image = CodeplugMemory::readImage(radio);
    QString text;
    if (!CDataAdaptor::VirtualCP2XML(image, text))
        return 0;
    try {
        const RadioIdentity identity = CodeplugMemory::identify(radio);
        VirtualCP written = VirtualCP::cleared();
        CDataAdaptor::XML2VirtualCP(text, written, identity);
        adaptImageToRadio(written, identity);
        CodeplugMemory::writeImage(written, radio);
        (void)radio.toText();
    } catch (const CKivoCPSException&) {
    }
    return 0;
}
