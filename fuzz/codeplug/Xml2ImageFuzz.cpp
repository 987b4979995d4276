// Profile to image on arbitrary profile text (plain or scrambled), into the memory of a fixed radio,
// as a write prepares it.
// Run: ./fuzz_xml2image -max_total_time=300 -max_len=65536 corpus/xml2image
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"
#include "platform/CKivoCPSException.h"
#include "settings/SettingFileReader.h"

#include <cstdint>
#include <cstdlib>

using namespace kivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RadioFile radio = [] {
        RadioFile r;
        if (!r.load(QStringLiteral(KIVOCPS_FUZZ_RADIO)))
            std::abort();
        return r;
    }();
    const QString text =
        SettingFileReader::decodeText(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        const RadioIdentity identity = CodeplugMemory::identify(radio);
        VirtualCP image = VirtualCP::cleared();
        CDataAdaptor::XML2VirtualCP(text, image, identity);
        adaptImageToRadio(image, identity);
        RadioFile written = radio;
        CodeplugMemory::writeImage(image, written);
        (void)written.toText();
    } catch (const CKivoCPSException&) {
    }
    return 0;
}
