#include "transfer/DemoRadio.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/RadioIdentity.h"
#include "profile/CKivoCPSDoc.h"

#include <cstring>

namespace kivo {

RadioFile DemoRadio::FromDocument(CKivoCPSDoc& document)
{
    RadioIdentity identity;
    identity.codeplugVersion = 3;
    VirtualCP image;
    document.GetVirtualCPData(image, identity);
    std::memcpy(image.serial, "100DEM01AA", 10);
    // Firmware that reports every code the profile may use.
    image.firmware_phase = 'R';
    image.firmware_version = '1';
    image.firmware_revision = '7';
    return FromImage(image);
}

RadioFile DemoRadio::FromImage(const VirtualCP& image)
{
    RadioFile radio;
    const char firmware[3] = {image.firmware_phase, image.firmware_version, image.firmware_revision};
    radio.firmware = QByteArray(firmware, 3);
    MemoryMap& m = radio.memory;
    m.write(address::FactoryBlock, packFactoryBlock(image, QByteArray(address::FactoryBlockLength, '\0')));
    m.write(address::SynthBaseWord, packSynthBaseWord(image));
    m.write(address::RangeBlock, packRangeBlock(image));
    m.write(address::LimitBlock, packLimitBlock(image, QByteArray(address::LimitBlockLength, '\0')));
    m.write(address::CloneByte, packCloneByte(image));
    m.write(address::SettingsBlock,
            packSettingsBlock(image, QByteArray(address::SettingsBlockReadLength, '\0'), address::SettingsBlockReadLength));
    for (int i = 0; i < image.frequencyCount(); ++i)
        m.write(address::FrequencyTable + quint32(address::FrequencyEntryLength * i), packFrequencyEntry(image.frequencies[i]));
    return radio;
}

} // namespace kivo
