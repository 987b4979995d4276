#pragma once

#include "codeplug/MemoryMap.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"

#include <QByteArray>
#include <QList>

// Byte packing of the radio's memory blocks into and out of the codeplug image. The programming
// engine only moves bytes: it reads a block by address and hands it to the unpack function, or asks
// the pack function for the bytes to send. Short input counts as zero bytes; nothing reads past it.
//
//   address  length            block                read sequence            write sequence
//   0x10000  410 / 386-410     settings             unpackSettingsBlock      packSettingsBlock
//                                                                            (settingsWriteLength)
//   0x10800  6 x count         frequency table      unpackFrequencyTable     packFrequencyEntry
//                                                                            (one WriteFrequencyEntry each)
//   0x10A80  8                 range                unpackRangeBlock         -
//   0x10A8C  20                limits               unpackLimitBlock         -
//   0x10C01  1                 clone byte           unpackCloneByte          -
//   0x10C8E  1                 compander marker     -                        companderMarkerAfterWrite
//   0x10C9C  196               patch area           -                        the engine's patch step
//   0x10D80  2                 synthesizer base     unpackSynthBaseWord      -
//   0x10E18  32                factory block        unpackFactoryBlock       -
//   0x20466  2                 patch word           -                        the engine's patch step
//
// Identification reads 0x10E22 (10 bytes, unpackIdentityFactoryBytes), 0x10009 (4, password),
// 0x10A91 or 0x10A9E (1, see identifyMaxCodesAddress / identityMaxCodes), 0x10A92 (8, first byte is
// the frequency count) and 0x10C01. The read order matters: unpackLimitBlock uses the firmware
// characters and the model already in the image, unpackSettingsBlock and unpackFrequencyTable use
// the limits. The pack functions of the read-only blocks exist to build radio memories offline.

namespace kivo {

namespace address {
inline constexpr quint32 SettingsBlock = 0x10000;
inline constexpr int SettingsBlockReadLength = 410;
inline constexpr quint32 Password = 0x10009;
inline constexpr quint32 FrequencyTable = 0x10800;
inline constexpr int FrequencyEntryLength = 6;
inline constexpr quint32 RangeBlock = 0x10A80;
inline constexpr int RangeBlockLength = 8;
inline constexpr quint32 LimitBlock = 0x10A8C;
inline constexpr int LimitBlockLength = 20;
inline constexpr quint32 MaxCodesOld = 0x10A91;      // limit byte 5
inline constexpr quint32 FrequencyCount = 0x10A92;   // limit byte 6, read as 8 bytes
inline constexpr quint32 PatchLimitByte = 0x10A99;   // limit byte 13
inline constexpr quint32 MaxCodesNew = 0x10A9E;      // limit byte 18
inline constexpr quint32 CloneByte = 0x10C01;
inline constexpr quint32 CompanderMarker = 0x10C8E;
inline constexpr quint32 PatchArea = 0x10C9C;
inline constexpr int PatchAreaLength = 196;
inline constexpr quint32 SynthBaseWord = 0x10D80;
inline constexpr int SynthBaseWordLength = 2;
inline constexpr quint32 FactoryBlock = 0x10E18;
inline constexpr int FactoryBlockLength = 32;
inline constexpr quint32 IdentityFactoryBytes = 0x10E22; // factory bytes 10-19
inline constexpr int IdentityFactoryLength = 10;
inline constexpr quint32 PatchWord = 0x20466;
inline constexpr int PatchWordLength = 2;
} // namespace address

// A block of radio memory: where it starts, how long it is, and the string number of its name.
struct MemoryBlock {
    quint32 address;
    int length;
    int name;
};
// Every block of the memory map, the frequency table with all 99 entries: what a backup holds.
QList<MemoryBlock> memoryMapBlocks();
// The blocks the read sequence reads, the frequency table as long as memory's limit block says:
// what every backup has held.
QList<MemoryBlock> readSequenceBlocks(const MemoryMap& memory);
// The block of the map that holds address; name 0 when none does.
MemoryBlock blockAt(quint32 address);
// Whether every byte of block is listed in memory.
bool holdsBlock(const MemoryMap& memory, const MemoryBlock& block);

// Factory block: serial, model, codeplug phase and versions.
void unpackFactoryBlock(VirtualCP& image, const QByteArray& block);
QByteArray packFactoryBlock(const VirtualCP& image, const QByteArray& asRead);

void unpackSynthBaseWord(VirtualCP& image, const QByteArray& block);
QByteArray packSynthBaseWord(const VirtualCP& image);

void unpackRangeBlock(VirtualCP& image, const QByteArray& block);
QByteArray packRangeBlock(const VirtualCP& image);

// Limits; maxCodes comes from byte 18 or byte 5 by the firmware characters already in the image,
// and a non-display model with model digit 4 or 5 gets disable_repeater_feature 0.
void unpackLimitBlock(VirtualCP& image, const QByteArray& block);
QByteArray packLimitBlock(const VirtualCP& image, const QByteArray& asRead);
// The read sequence's choice of the maxCodes byte (true: byte 18).
bool readUsesNewMaxCodesByte(char phase, char version, char revision);
// The identification's narrower choice, as the radio address to read (1 byte) and its decoding.
bool identifyUsesNewMaxCodesByte(char phase, char version, char revision);
quint32 identifyMaxCodesAddress(char phase, char version, char revision);
quint8 identityMaxCodes(char phase, char version, char revision, quint8 byteRead);

void unpackCloneByte(VirtualCP& image, const QByteArray& block);
QByteArray packCloneByte(const VirtualCP& image);

// Settings block with the channel records 0 .. maxChannels-1 and the code groups maxCodes allows.
void unpackSettingsBlock(VirtualCP& image, const QByteArray& block);
// 410 when maxCodes > 213, 398 when > 122, otherwise 386.
int settingsWriteLength(quint32 maxCodes);
// The writeLength bytes to send: asRead (what the write read from the radio first, zero padded)
// with the image's fields packed in; 398 and more carries the PLcode124 group, 410 also PLcode214.
QByteArray packSettingsBlock(const VirtualCP& image, const QByteArray& asRead, int writeLength);
// 0x5A plus the sum of the first 13 bytes of a channel record.
quint8 channelCheckByte(const char* record);

// Frequency entries (6 bytes each).
void unpackFrequencyEntry(VirtualCP::FrequencyEntry& entry, const char* bytes);
QByteArray packFrequencyEntry(const VirtualCP::FrequencyEntry& entry);
// Entries 0 .. min(bytes / 6, 99) - 1.
void unpackFrequencyTable(VirtualCP& image, const QByteArray& table);
// Whether the write sets the compander marker ("/" becomes "o").
bool anyCompanderMode3(const VirtualCP& image);
// The marker byte the radio holds after a write, given the byte read (returns it unchanged or 'o').
char companderMarkerAfterWrite(const VirtualCP& image, char markerRead);

// Frequency coding with base B = synth_base_int_part.
quint32 decodeFrequency(const VirtualCP::FrequencyEntry& entry, quint32 base);
// Sets R = 7, step 4, N and F of entry for hz; other fields stay.
void encodeFrequency(VirtualCP::FrequencyEntry& entry, double hz, quint32 base);

// Identification: model, codeplug phase and version from the 10 bytes at 0x10E22.
void unpackIdentityFactoryBytes(RadioIdentity& identity, const QByteArray& bytes);

// The write preparation's last step: firmware characters, model and maxCodes of the radio.
void adaptImageToRadio(VirtualCP& image, const RadioIdentity& identity);

} // namespace kivo
