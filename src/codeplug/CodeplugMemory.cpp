#include "codeplug/CodeplugMemory.h"

#include "codeplug/CodeplugBlocks.h"

#include <cstring>

namespace kivo {

VirtualCP CodeplugMemory::ReadImage(const RadioFile& radio)
{
    const MemoryMap& m = radio.memory;
    VirtualCP image = VirtualCP::cleared();
    unpackFactoryBlock(image, m.read(address::FactoryBlock, address::FactoryBlockLength));
    unpackSynthBaseWord(image, m.read(address::SynthBaseWord, address::SynthBaseWordLength));
    const QByteArray fw = radio.firmware.leftJustified(3, '\0', true);
    image.firmware_phase = fw[0];
    image.firmware_version = fw[1];
    image.firmware_revision = fw[2];
    unpackLimitBlock(image, m.read(address::LimitBlock, address::LimitBlockLength));
    unpackCloneByte(image, m.read(address::CloneByte, 1));
    unpackSettingsBlock(image, m.read(address::SettingsBlock, address::SettingsBlockReadLength));
    unpackFrequencyTable(image, m.read(address::FrequencyTable, address::FrequencyEntryLength * image.max_valid_freqs));
    unpackRangeBlock(image, m.read(address::RangeBlock, address::RangeBlockLength));
    return image;
}

RadioIdentity CodeplugMemory::Identify(const RadioFile& radio)
{
    const MemoryMap& m = radio.memory;
    RadioIdentity identity;
    unpackIdentityFactoryBytes(identity, m.read(address::IdentityFactoryBytes, address::IdentityFactoryLength));
    const QByteArray fw = radio.firmware.leftJustified(3, '\0', true);
    identity.firmwarePhase = fw[0];
    identity.firmwareVersion = fw[1];
    identity.firmwareRevision = fw[2];
    const quint32 codesAt = identifyMaxCodesAddress(fw[0], fw[1], fw[2]);
    identity.maxCodes = identityMaxCodes(fw[0], fw[1], fw[2], quint8(m.read(codesAt, 1)[0]));
    std::memcpy(identity.password, m.read(address::Password, 4).constData(), 4);
    identity.frequencyCount = quint8(m.read(address::FrequencyCount, 8)[0]);
    identity.cloneClass = quint8(m.read(address::CloneByte, 1)[0]);
    return identity;
}

void CodeplugMemory::WriteImage(const VirtualCP& image, RadioFile& radio)
{
    MemoryMap& m = radio.memory;
    const int length = settingsWriteLength(image.maxCodes);
    m.write(address::SettingsBlock, packSettingsBlock(image, m.read(address::SettingsBlock, length), length));
    for (int i = 0; i < image.frequencyCount(); ++i)
        m.write(address::FrequencyTable + quint32(address::FrequencyEntryLength * i),
                packFrequencyEntry(image.frequencies[i]));
    const char marker = m.read(address::CompanderMarker, 1)[0];
    if (companderMarkerAfterWrite(image, marker) != marker)
        m.write(address::CompanderMarker, QByteArray(1, companderMarkerAfterWrite(image, marker)));
}

} // namespace kivo
