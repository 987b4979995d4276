/*
 * Plays the radio's read, identification and write sequences on a RadioFile held in memory instead
 * of a connected radio. readImage and identify gather blocks and pass them to the unpack
 * functions. Writing has two stages: planWrite (from an image) or planRestore (from a backup)
 * builds a WritePlan, and apply carries out its settings, entries and marker. Settings and marker
 * are functions in the plan, because their final bytes can depend on what the target holds at the
 * moment of writing.
 */
#include "codeplug/CodeplugMemory.h"

#include "codeplug/CodeplugBlocks.h"

#include <algorithm>
#include <cstring>

namespace kivo {

namespace {

constexpr int FrequencyCountInLimits = 6;  // limit byte 6
constexpr int ProgrammingModeInLimits = 7; // limit byte 7, bit 5

// Pads short text with zero characters and cuts long text, so indexes 0 to 2 are valid for the
// callers. A zero phase matches neither R nor D and thus selects the old maxCodes byte.
QByteArray firmwareOf(const RadioFile& radio) { return radio.firmware.leftJustified(3, '\0', true); }

} // namespace

int CodeplugMemory::frequencyEntries(const MemoryMap& memory)
{
    // Without the quint8 conversion a stored 200 could turn into -56 and pass the cap; with it the
    // result is 99.
    const int count = quint8(memory.read(address::LimitBlock + FrequencyCountInLimits, 1)[0]);
    return std::min(count, int(VirtualCP::FrequencyCount));
}

VirtualCP CodeplugMemory::readImage(const RadioFile& radio)
{
    // The order matters: the limits use the firmware and the model, the settings and the table
    // use the limits.
    const MemoryMap& m = radio.memory;
    // Starting from a cleared image gives defined values to what the unpackers skip, such as
    // channels beyond the limit or code groups that maxCodes excludes.
    VirtualCP image = VirtualCP::cleared();
    unpackFactoryBlock(image, m.read(address::FactoryBlock, address::FactoryBlockLength));
    unpackSynthBaseWord(image, m.read(address::SynthBaseWord, address::SynthBaseWordLength));
    const QByteArray fw = firmwareOf(radio);
    image.firmware_phase = fw[0];
    image.firmware_version = fw[1];
    image.firmware_revision = fw[2];
    unpackLimitBlock(image, m.read(address::LimitBlock, address::LimitBlockLength));
    unpackCloneByte(image, m.read(address::CloneByte, 1));
    unpackSettingsBlock(image, m.read(address::SettingsBlock, address::SettingsBlockReadLength));
    unpackFrequencyTable(image, m.read(address::FrequencyTable, address::FrequencyEntryLength * frequencyEntries(m)));
    unpackRangeBlock(image, m.read(address::RangeBlock, address::RangeBlockLength));
    return image;
}

RadioIdentity CodeplugMemory::identify(const RadioFile& radio)
{
    const MemoryMap& m = radio.memory;
    RadioIdentity identity;
    unpackIdentityFactoryBytes(identity, m.read(address::IdentityFactoryBytes, address::IdentityFactoryLength));
    const QByteArray fw = firmwareOf(radio);
    identity.firmwarePhase = fw[0];
    identity.firmwareVersion = fw[1];
    identity.firmwareRevision = fw[2];
    // Address and decoding must be chosen with the same three characters, since the old byte needs
    // its top bit masked off.
    const quint32 codesAt = identifyMaxCodesAddress(fw[0], fw[1], fw[2]);
    identity.maxCodes = identityMaxCodes(fw[0], fw[1], fw[2], quint8(m.read(codesAt, 1)[0]));
    std::memcpy(identity.password, m.read(address::Password, 4).constData(), 4);
    // Of the eight bytes the first is used. Unlike frequencyEntries, this keeps the count as
    // stored, without the cap of 99.
    identity.frequencyCount = quint8(m.read(address::FrequencyCount, 8)[0]);
    identity.cloneClass = quint8(m.read(address::CloneByte, 1)[0]);
    return identity;
}

CodeplugMemory::WritePlan CodeplugMemory::planWrite(const VirtualCP& image)
{
    WritePlan plan;
    plan.settingsLength = settingsWriteLength(image.maxCodes);
    // The image is captured by value, so the plan stays valid after the caller's image is changed
    // or gone. For the same reason adaptImageToRadio has no effect on a plan already made.
    plan.settings = [image, length = plan.settingsLength](const QByteArray& asRead) {
        return packSettingsBlock(image, asRead, length);
    };
    for (int i = 0; i < image.frequencyCount(); ++i)
        plan.entries << packFrequencyEntry(image.frequencies[i]);
    plan.marker = [image](char asRead) { return companderMarkerAfterWrite(image, asRead); };
    plan.committedEntries = image.frequencyCount();
    plan.commitFlag = image.programming_mode_enabled;
    return plan;
}

CodeplugMemory::WritePlan CodeplugMemory::planRestore(const RadioFile& backup, const RadioFile& present, int settingsLength)
{
    const MemoryMap& b = backup.memory;
    const MemoryMap& p = present.memory;
    const auto held = [&b](quint32 at, int length) { return holdsBlock(b, {at, length, 0}); };
    // A range the backup does not fully hold never counts as different, so absent bytes cannot be
    // mistaken for content to restore.
    const auto differs = [&](quint32 at, int length) { return held(at, length) && b.read(at, length) != p.read(at, length); };

    WritePlan plan;
    plan.settingsLength = settingsLength;
    // Ignores the bytes read from the radio: a restore puts back the backup's block as it was,
    // with no merging.
    plan.settings = [bytes = b.read(address::SettingsBlock, settingsLength)](const QByteArray&) { return bytes; };

    const bool limitByte = differs(address::PatchLimitByte, 1);
    const bool word = differs(address::PatchWord, address::PatchWordLength);
    const bool area = differs(address::PatchArea, address::PatchAreaLength);
    // One differing part is enough to create the patch. Parts that do not differ stay at their
    // defaults, and the limit byte's function then returns the byte as read.
    if (limitByte || word || area) {
        WritePlan::Patch patch;
        const char backupByte = b.read(address::PatchLimitByte, 1)[0];
        patch.limitByte = [limitByte, backupByte](char asRead) { return limitByte ? backupByte : asRead; };
        if (word)
            patch.word = b.read(address::PatchWord, address::PatchWordLength);
        if (area)
            patch.area = b.read(address::PatchArea, address::PatchAreaLength);
        plan.patch = patch;
    }

    // A write may have written more entries than the backup's count: those go back too.
    const int entries = std::max(frequencyEntries(b), frequencyEntries(p));
    for (int i = 0; i < entries; ++i) {
        const quint32 at = address::FrequencyTable + quint32(address::FrequencyEntryLength * i);
        // Stops at the first gap instead of skipping it, because apply derives the address from
        // the position in the list; a skipped entry would shift the later ones.
        if (!held(at, address::FrequencyEntryLength))
            break;
        plan.entries << b.read(at, address::FrequencyEntryLength);
    }
    const bool marker = held(address::CompanderMarker, 1);
    const char backupMarker = b.read(address::CompanderMarker, 1)[0];
    // Can turn 'o' back into '/', which companderMarkerAfterWrite does not do. Without a marker in
    // the backup the radio's own stays.
    plan.marker = [marker, backupMarker](char asRead) { return marker ? backupMarker : asRead; };
    // The backup's own count, which may be smaller than the number of entries written back above.
    plan.committedEntries = frequencyEntries(b);
    // Bit 5 of limit byte 7, the one unpackLimitBlock stores as programming_mode_enabled, so both
    // kinds of plan take the flag from the same place.
    plan.commitFlag = (quint8(b.read(address::LimitBlock + ProgrammingModeInLimits, 1)[0]) >> 5) & 1;
    return plan;
}

void CodeplugMemory::apply(const WritePlan& plan, RadioFile& radio)
{
    MemoryMap& m = radio.memory;
    // The present bytes are read before the write, as packSettingsBlock merges the image into
    // them. Their length equals the plan's, so fields past it are left alone in memory.
    m.write(address::SettingsBlock, plan.settings(m.read(address::SettingsBlock, plan.settingsLength)));
    for (int i = 0; i < plan.entries.size(); ++i)
        m.write(address::FrequencyTable + quint32(address::FrequencyEntryLength * i), plan.entries[i]);
    const char marker = m.read(address::CompanderMarker, 1)[0];
    // An unchanged marker is not written at all.
    if (const char after = plan.marker(marker); after != marker)
        m.write(address::CompanderMarker, QByteArray(1, after));
}

} // namespace kivo
