/*
 * Translates between the radio's raw memory blocks and the fields of a VirtualCP image, with
 * big-endian numbers and bit fields at fixed offsets. The unpack functions first bring a block to
 * its nominal length with sized, then pick fields out. Their pack counterparts either build a
 * block from nothing or start from the bytes as read, so that bits without a field survive. The
 * image itself carries the state between calls: firmware characters and model steer the limits,
 * and the limits decide how many channels, codes and frequencies are handled. The rest converts
 * frequencies to and from hertz, describes the memory map and fits an image to an identified
 * radio.
 */
#include "codeplug/CodeplugBlocks.h"

#include "platform/MessageNumbers.h"

#include "codeplug/CustomCodeGroups.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kivo {

namespace {

// A block of known length: missing bytes read as zero, so a short answer never leads past its end.
QByteArray sized(const QByteArray& bytes, int length)
{
    // Longer input is cut as well, so the result has exactly length bytes and the fixed offsets
    // used by the callers stay inside it.
    QByteArray out = bytes.left(length);
    if (out.size() < length)
        out.append(QByteArray(length - out.size(), '\0'));
    return out;
}

// The quint8 conversion matters where char is signed: 0xF0 would otherwise become negative and
// spoil the shifts and comparisons built on it.
quint8 u8(const QByteArray& b, int i) { return quint8(b[i]); }
quint8 bit(const QByteArray& b, int i, int n) { return (u8(b, i) >> n) & 1; }
quint16 be16(const QByteArray& b, int i) { return quint16((u8(b, i) << 8) | u8(b, i + 1)); }
quint32 be32(const QByteArray& b, int i)
{
    return (quint32(u8(b, i)) << 24) | (quint32(u8(b, i + 1)) << 16) | (quint32(u8(b, i + 2)) << 8) | u8(b, i + 3);
}

void put16(QByteArray& b, int i, quint16 v)
{
    b[i] = char(v >> 8);
    b[i + 1] = char(v);
}
void put32(QByteArray& b, int i, quint32 v)
{
    // The highest byte goes first: k = 0 shifts by 24, k = 3 by 0, which matches what be32 reads.
    for (int k = 0; k < 4; ++k)
        b[i + k] = char(v >> (24 - 8 * k));
}

// Sets the bits of mask in byte i to value (already shifted into place), keeping the rest.
void setBits(QByteArray& b, int i, quint8 mask, quint8 value)
{
    // Value bits outside the mask are dropped, so an oversized field cannot spill into its
    // neighbours. With byte 0xE3, mask 0x1F and value 0x10 the result is 0xF0: the top three bits
    // stay, the low five are replaced.
    b[i] = char((u8(b, i) & ~mask) | (value & mask));
}
void setFlag(QByteArray& b, int i, int n, quint8 flag) { setBits(b, i, quint8(1u << n), quint8((flag ? 1u : 0u) << n)); }

// Offsets within the settings block. Nineteen records of 14 bytes fill 36 to 301 and end exactly
// where the first code group starts; the 12 bytes from 302 to 313 hold six 16-bit codes before the
// second group at 314. A change to one of these values therefore moves or overlaps the others.
constexpr int ChannelRecordsAt = 36;
constexpr int ChannelRecordLength = 14;
constexpr int PlCodesAt = 302;
constexpr int DplCodesAt = 314;
using CustomCodeGroups::CodesPerGroup;

// Compares as unsigned, so a character of 0x80 or more ranks above the digits instead of below
// them.
bool isNewFirmwareDigitAbove(char version, char limit) { return uchar(version) > uchar(limit); }

// The limit block flags, by byte and bit.
struct LimitFlag {
    // Ties one bit of the limit block to an image field through a member pointer, which lets
    // unpacking and packing run over the same table and stay each other's inverse.
    int byte;
    int bit;
    quint8 VirtualCP::*field;
};
// Bits of these bytes without a row here are not flags of the image: packLimitBlock either handles
// them as part of a wider field or leaves them as read.
constexpr LimitFlag limitFlags[] = {
    {7, 5, &VirtualCP::programming_mode_enabled},
    {7, 2, &VirtualCP::voice_chip_enable},
    {7, 1, &VirtualCP::disable_channel_enable},
    {7, 0, &VirtualCP::talkaround_scan_enable},
    {10, 7, &VirtualCP::disable_time_out_timer},
    {10, 6, &VirtualCP::limit_flag_10_6},
    {10, 5, &VirtualCP::disable_keypad_beep_feature},
    {10, 4, &VirtualCP::disable_roger_beep_feature},
    {10, 3, &VirtualCP::disable_busy_led_mode},
    {10, 2, &VirtualCP::enable_reverse_burst},
    {10, 1, &VirtualCP::disable_vox_feature},
    {10, 0, &VirtualCP::disable_ivox_feature},
    {11, 7, &VirtualCP::disable_scramble_feature},
    {11, 6, &VirtualCP::disable_battery_save_feature},
    {11, 5, &VirtualCP::factory_reset_disable},
    {11, 4, &VirtualCP::disable_scan_mode},
    {11, 3, &VirtualCP::backlight_button_enabled},
    {11, 2, &VirtualCP::power_cntrl_enabled},
    {13, 7, &VirtualCP::disable_repeater_feature},
    {13, 6, &VirtualCP::call_feature_disable},
    {13, 5, &VirtualCP::monitor_feature_disable},
    {16, 3, &VirtualCP::disable_keypad_lock_feature},
};

// Record layout: two frequency indexes and two codes interleaved in bytes 0-3, flags in byte 4,
// the name in bytes 5-12 and the check byte in 13. The check byte is stored as found and not
// compared with the sum.
void unpackChannel(VirtualCP::Channel& ch, const QByteArray& b, int at)
{
    ch.rx_freq_ndx = u8(b, at);
    ch.rx_code = u8(b, at + 1);
    ch.tx_freq_ndx = u8(b, at + 2);
    ch.tx_code = u8(b, at + 3);
    const quint8 f = u8(b, at + 4);
    ch.tx_bw = (f >> 7) & 1;
    ch.talkaround_power = (f >> 6) & 1;
    ch.autoScan = (f >> 5) & 1;
    ch.scramble_code = (f >> 3) & 3;
    ch.repeater = (f >> 2) & 1;
    ch.rx_bw = (f >> 1) & 1;
    ch.repeater_power = f & 1;
    // Name characters have seven bits because the top bits of the first two name bytes carry
    // flags. A first name byte of 0xC1 gives the letter A (0x41) and disable_channel 1.
    for (int k = 0; k < 8; ++k)
        ch.name[k] = char(u8(b, at + 5 + k) & 0x7F);
    ch.disable_channel = bit(b, at + 5, 7);
    ch.talkaround_scan = bit(b, at + 6, 7);
    ch.checkByte = u8(b, at + 13);
}

// Packs into the record at `at` of b, which holds the record as read; bit 7 of name bytes 2-7
// carries no field and stays as read.
void packChannel(const VirtualCP::Channel& ch, QByteArray& b, int at)
{
    b[at] = char(ch.rx_freq_ndx);
    b[at + 1] = char(ch.rx_code);
    b[at + 2] = char(ch.tx_freq_ndx);
    b[at + 3] = char(ch.tx_code);
    // All eight bits belong to fields, so nothing of the old byte is kept. For example tx_bw 1,
    // scramble_code 2 and repeater_power 1 with the rest 0 give 0x80 + 0x10 + 0x01 = 0x91.
    b[at + 4] = char(((ch.tx_bw & 1) << 7) | ((ch.talkaround_power & 1) << 6) | ((ch.autoScan & 1) << 5)
                     | ((ch.scramble_code & 3) << 3) | ((ch.repeater & 1) << 2) | ((ch.rx_bw & 1) << 1)
                     | (ch.repeater_power & 1));
    for (int k = 0; k < 8; ++k) {
        // Starts from the top bit as read; the first two name bytes then replace it with their
        // flag.
        quint8 high = u8(b, at + 5 + k) & 0x80;
        if (k == 0)
            high = (ch.disable_channel & 1) << 7;
        else if (k == 1)
            high = (ch.talkaround_scan & 1) << 7;
        b[at + 5 + k] = char((quint8(ch.name[k]) & 0x7F) | high);
    }
    // Must come last, because the sum covers the 13 bytes just packed, including the name flags.
    // The checkByte held in the image is not used.
    b[at + 13] = char(channelCheckByte(b.constData() + at));
}

// The scramble state bit goes back as read only while selectable scramble is off and some button
// is set to the scramble function; otherwise it is cleared.
bool keepScrambleState(const VirtualCP& image)
{
    constexpr quint8 ScrambleFunction = 12;
    if (!image.disableSelectableScramble)
        return false;
    // Models without a display are judged by their two side buttons alone; a scramble code on one
    // of the other three does not count for them.
    QList<int> buttons{Side1Button, Side2Button};
    if (image.modelCode().isDisplay())
        buttons << LowerLeftButton << LowerRightButton << UpperRightButton;
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](int n) { return image.buttonCode(n) == ScrambleFunction; });
}

} // namespace

// ---- factory block, synthesizer base, range, clone byte

void unpackFactoryBlock(VirtualCP& image, const QByteArray& block)
{
    // Bytes 0-9 are the serial, 10-17 the model, 18 the phase, 19 and 20 the versions. Both texts
    // are copied as raw bytes, and no terminator is added here.
    const QByteArray b = sized(block, address::FactoryBlockLength);
    std::memcpy(image.serial, b.constData(), 10);
    std::memcpy(image.model, b.constData() + 10, 8);
    image.codeplug_phase = b[18];
    image.codeplug_version = u8(b, 19);
    image.codeplug_dev_version = u8(b, 20);
}

QByteArray packFactoryBlock(const VirtualCP& image, const QByteArray& asRead)
{
    // Bytes 21 to 31 have no field in the image and go back as read, or as zero where the input
    // was shorter.
    QByteArray b = sized(asRead, address::FactoryBlockLength);
    std::memcpy(b.data(), image.serial, 10);
    std::memcpy(b.data() + 10, image.model, 8);
    b[18] = image.codeplug_phase;
    b[19] = char(image.codeplug_version);
    b[20] = char(image.codeplug_dev_version);
    return b;
}

void unpackSynthBaseWord(VirtualCP& image, const QByteArray& block)
{
    image.synth_base_int_part = be16(sized(block, address::SynthBaseWordLength), 0);
}

QByteArray packSynthBaseWord(const VirtualCP& image)
{
    QByteArray b(address::SynthBaseWordLength, '\0');
    put16(b, 0, quint16(image.synth_base_int_part));
    return b;
}

void unpackRangeBlock(VirtualCP& image, const QByteArray& block)
{
    const QByteArray b = sized(block, address::RangeBlockLength);
    image.start_freq = be32(b, 0);
    image.end_freq = be32(b, 4);
}

QByteArray packRangeBlock(const VirtualCP& image)
{
    // The two 32-bit values fill the eight bytes completely, so no earlier content is needed.
    QByteArray b(address::RangeBlockLength, '\0');
    put32(b, 0, image.start_freq);
    put32(b, 4, image.end_freq);
    return b;
}

void unpackCloneByte(VirtualCP& image, const QByteArray& block)
{
    image.serial_clone_compatibility = u8(sized(block, 1), 0);
}

QByteArray packCloneByte(const VirtualCP& image) { return QByteArray(1, char(image.serial_clone_compatibility)); }

// ---- limits

bool readUsesNewMaxCodesByte(char phase, char version, char revision)
{
    // For phase R the change comes at version 1 revision 7: "R16" uses byte 5, "R17" and "R20" use
    // byte 18. The revision counts only while the version is exactly 1, otherwise "R20" would fail
    // on its low revision.
    if (phase == 'R')
        return isNewFirmwareDigitAbove(version, '1') || (version == '1' && uchar(revision) >= uchar('7'));
    if (phase == 'D')
        return uchar(version) >= uchar('7');
    return false;
}

bool identifyUsesNewMaxCodesByte(char phase, char version, char revision)
{
    // Versions are compared for equality here, so "R20" and "D80" fall to the old byte although
    // readUsesNewMaxCodesByte picks the new one for them. The two tests are not interchangeable.
    return (phase == 'R' && version == '1' && uchar(revision) >= uchar('7')) || (phase == 'D' && version == '7');
}

quint32 identifyMaxCodesAddress(char phase, char version, char revision)
{
    return identifyUsesNewMaxCodesByte(phase, version, revision) ? address::MaxCodesNew : address::MaxCodesOld;
}

quint8 identityMaxCodes(char phase, char version, char revision, quint8 byteRead)
{
    // The old byte holds a seven-bit count beneath an unrelated top bit, so 0x85 read there means
    // 5. The new byte is a full eight-bit count, which is what makes values above 127 possible.
    // The firmware characters must be the ones that chose the address, or the wrong decoding is
    // applied.
    return identifyUsesNewMaxCodesByte(phase, version, revision) ? byteRead : quint8(byteRead & 0x7F);
}

void unpackLimitBlock(VirtualCP& image, const QByteArray& block)
{
    const QByteArray b = sized(block, address::LimitBlockLength);
    // Five bits allow 0 to 31, more than the 19 records that fit before the code groups, so loops
    // over channels go by channelCount() and not by this field.
    image.maxChannels = u8(b, 4) & 0x1F;
    image.max_valid_freqs = u8(b, 6);
    image.maxPresetButtons = (u8(b, 7) >> 3) & 3;
    image.max_call_tones = u8(b, 8) & 7;
    for (const auto& f : limitFlags)
        image.*f.field = bit(b, f.byte, f.bit);
    // The firmware characters must already be in the image, since they select the byte. The
    // seven-bit choice ends at 127, so the second code group, which needs more than 213, can only
    // be reached through byte 18.
    image.maxCodes = readUsesNewMaxCodesByte(image.firmware_phase, image.firmware_version, image.firmware_revision)
                         ? u8(b, 18)
                         : quint8(u8(b, 5) & 0x7F);
    // Stands after the flag loop on purpose: the loop would otherwise put the bit from the block
    // back over this 0. It also needs the model from the factory block to be in the image.
    const ModelCode model = image.modelCode();
    if ((model.modelDigit() == 4 || model.modelDigit() == 5) && !model.isDisplay())
        image.disable_repeater_feature = 0;
}

QByteArray packLimitBlock(const VirtualCP& image, const QByteArray& asRead)
{
    // Bytes 0-3, 9, 12, 14, 15, 17 and 19 are not touched below and keep what was read, as do the
    // unassigned bits of the other bytes.
    QByteArray b = sized(asRead, address::LimitBlockLength);
    setBits(b, 4, 0x1F, image.maxChannels);
    b[6] = char(image.max_valid_freqs);
    setBits(b, 7, 0x18, quint8(image.maxPresetButtons << 3));
    setBits(b, 8, 0x07, image.max_call_tones);
    for (const auto& f : limitFlags)
        setFlag(b, f.byte, f.bit, image.*f.field);
    // The same test as in unpackLimitBlock, so the count returns to the byte it came from. The
    // byte not chosen stays as read.
    if (readUsesNewMaxCodesByte(image.firmware_phase, image.firmware_version, image.firmware_revision))
        b[18] = char(image.maxCodes);
    else
        setBits(b, 5, 0x7F, quint8(image.maxCodes));
    return b;
}

// ---- settings

void unpackSettingsBlock(VirtualCP& image, const QByteArray& block)
{
    const QByteArray b = sized(block, address::SettingsBlockReadLength);
    // Byte 0 holds three fields. 0xB6 (1011 0110) gives accessoryMicrophoneGain 11, microphoneGain
    // 1 and vox_level 2.
    image.accessoryMicrophoneGain = u8(b, 0) >> 4;
    image.microphoneGain = (u8(b, 0) >> 2) & 3;
    image.vox_level = u8(b, 0) & 3;
    image.ivol_level = u8(b, 1) >> 6;
    image.backlight_enabled = bit(b, 1, 5);
    image.reverseBurst = bit(b, 1, 4);
    // Stored inverted: a set bit means no beep, so the field is 1 when the bit is clear.
    // packSettingsBlock inverts it again.
    image.keypadBeep = bit(b, 1, 3) ? 0 : 1;
    image.keypadLock = bit(b, 1, 2);
    image.rogerBeepTone = bit(b, 1, 1);
    image.batteryType = bit(b, 1, 0);
    image.disableRestoreFactoryDefault = bit(b, 2, 7);
    // Bits 7 and 4 of byte 3 get no field in the image; packSettingsBlock has to take them from
    // the bytes as read.
    image.disableBatterySave = bit(b, 3, 6);
    image.disableSelectableScramble = bit(b, 3, 5);
    image.callTone = u8(b, 3) & 0x0F;
    image.preset[0] = u8(b, 4);
    image.preset[1] = u8(b, 5);
    image.disableLED = bit(b, 6, 7);
    image.numberChannels = u8(b, 6) & 0x7F;
    image.backlight_timeout = u8(b, 7);
    image.timeoutTimer = u8(b, 8);
    std::memcpy(image.password, b.constData() + 9, 4);
    // Eight bytes hold button codes as nibbles, two to a byte; they are copied whole and taken
    // apart when a code is asked for.
    std::memcpy(image.buttonCodes, b.constData() + 13, 8);
    std::memcpy(image.scanList, b.constData() + 21, 3);
    std::memcpy(image.powerupString, b.constData() + 24, 8);
    image.voice_language = u8(b, 32) >> 5;
    // The count comes from the limits, so unpackLimitBlock must have run before. Channels beyond
    // it keep what the image already held.
    for (int j = 0; j < image.channelCount(); ++j)
        unpackChannel(image.channels[j], b, ChannelRecordsAt + ChannelRecordLength * j);
    // A group that maxCodes does not allow is skipped, and its entries in customCodes keep their
    // earlier values rather than becoming zero.
    if (CustomCodeGroups::hasCustomizedPl(image.maxCodes))
        for (int k = 0; k < CodesPerGroup; ++k)
            image.customCodes[k] = be16(b, PlCodesAt + 2 * k);
    // The second group occupies the second half of customCodes, directly after the first
    // CodesPerGroup entries.
    if (CustomCodeGroups::hasCustomizedDpl(image.maxCodes))
        for (int k = 0; k < CodesPerGroup; ++k)
            image.customCodes[CodesPerGroup + k] = be16(b, DplCodesAt + 2 * k);
}

int settingsWriteLength(quint32 maxCodes)
{
    // The larger threshold is tested first because a count that allows the second group also
    // allows the first: 214 must give 410, and with the tests swapped it would stop at 398. A
    // count of 150 gives 398, and 100 gives 386.
    if (CustomCodeGroups::hasCustomizedDpl(maxCodes))
        return 410;
    if (CustomCodeGroups::hasCustomizedPl(maxCodes))
        return 398;
    return 386;
}

QByteArray packSettingsBlock(const VirtualCP& image, const QByteArray& asRead, int writeLength)
{
    // Keeps the final truncate within the buffer: a negative length yields an empty result and one
    // above 410 yields 410 bytes.
    writeLength = std::clamp(writeLength, 0, address::SettingsBlockReadLength);
    // Every field lies below the shortest write length; the buffer is packed whole and cut at the end.
    QByteArray b = sized(asRead, address::SettingsBlockReadLength);
    b[0] = char(((image.accessoryMicrophoneGain & 0x0F) << 4) | ((image.microphoneGain & 3) << 2)
                | (image.vox_level & 3));
    b[1] = char(((image.ivol_level & 3) << 6) | ((image.backlight_enabled & 1) << 5) | ((image.reverseBurst & 1) << 4)
                | ((image.keypadBeep ? 0 : 1) << 3) | ((image.keypadLock & 1) << 2) | ((image.rogerBeepTone & 1) << 1)
                | (image.batteryType & 1));
    setFlag(b, 2, 7, image.disableRestoreFactoryDefault);
    // The image has no field for this bit, so its value can come only from the radio's own bytes.
    // With asRead empty it is 0 whatever the buttons say.
    const quint8 scramble = keepScrambleState(image) ? (u8(b, 3) & 0x10) : 0;
    // Bit 7 is carried over from the bytes as read; the remaining bits are rebuilt. Leaving out
    // that term would clear it on each write.
    b[3] = char((u8(b, 3) & 0x80) | ((image.disableBatterySave & 1) << 6)
                | ((image.disableSelectableScramble & 1) << 5) | scramble | (image.callTone & 0x0F));
    b[4] = char(image.preset[0]);
    b[5] = char(image.preset[1]);
    b[6] = char(((image.disableLED & 1) << 7) | (image.numberChannels & 0x7F));
    b[7] = char(image.backlight_timeout);
    b[8] = char(image.timeoutTimer);
    std::memcpy(b.data() + 9, image.password, 4);
    // Only the five button codes of the profile; the other nibbles and bytes 13, 14, 19, 20 as read.
    for (int n : {UpperRightButton, Side1Button, LowerLeftButton, LowerRightButton, Side2Button}) {
        // Two buttons share a byte, the odd number in the high nibble. For n = 5 the byte is 13 +
        // 2 = 15 and the mask 0xF0; n = 4 is the low nibble of the same byte.
        const int at = 13 + n / 2;
        const quint8 code = image.buttonCode(n);
        setBits(b, at, (n & 1) ? 0xF0 : 0x0F, (n & 1) ? quint8(code << 4) : code);
    }
    // Scan-list bits of channels 0-18; the five spare bits of byte 23 as read.
    b[21] = char(image.scanList[0]);
    b[22] = char(image.scanList[1]);
    setBits(b, 23, 0x07, image.scanList[2]);
    std::memcpy(b.data() + 24, image.powerupString, 8);
    // Unlike the bytes with spare bits above, the low five bits here are written as zero, not
    // kept.
    b[32] = char((image.voice_language & 7) << 5);
    // Records beyond the channel count are left as read, so lowering the count does not wipe them.
    for (int j = 0; j < image.channelCount(); ++j)
        packChannel(image.channels[j], b, ChannelRecordsAt + ChannelRecordLength * j);
    // Goes by the length passed in, not by maxCodes. A caller that passes less than
    // settingsWriteLength gives leaves the groups as read in the buffer.
    if (writeLength >= 398)
        for (int k = 0; k < CodesPerGroup; ++k)
            put16(b, PlCodesAt + 2 * k, image.customCodes[k]);
    if (writeLength >= 410)
        for (int k = 0; k < CodesPerGroup; ++k)
            put16(b, DplCodesAt + 2 * k, image.customCodes[CodesPerGroup + k]);
    b.truncate(writeLength);
    return b;
}

quint8 channelCheckByte(const char* record)
{
    // The sum is reduced modulo 256 at the end. Thirteen bytes of 0xFF give 90 + 3315 = 3405,
    // which leaves 77 (0x4D). The record's last byte is the check byte itself and stays out of the
    // sum.
    quint32 sum = 0x5A;
    for (int k = 0; k < 13; ++k)
        sum += quint8(record[k]);
    return quint8(sum);
}

// ---- frequency entries

void unpackFrequencyEntry(VirtualCP::FrequencyEntry& e, const char* bytes)
{
    // The caller must supply six bytes, as no length is checked here. N straddles two bytes: 0x3C
    // 0x50 gives R = 7 and N = (4 << 4) | 5 = 69. The fraction takes the last 27 bits, and the top
    // bit of byte 0 is ignored.
    const auto b = reinterpret_cast<const uchar*>(bytes);
    e.R = (b[0] >> 3) & 0x0F;
    e.N = quint8(((b[0] & 7) << 4) | (b[1] >> 4));
    e.power_level = (b[1] >> 2) & 3;
    e.compander_lle_mode = b[1] & 3;
    e.bandwidth = b[2] >> 6;
    e.step = (b[2] >> 3) & 7;
    e.setFraction((quint32(b[2] & 7) << 24) | (quint32(b[3]) << 16) | (quint32(b[4]) << 8) | b[5]);
}

QByteArray packFrequencyEntry(const VirtualCP::FrequencyEntry& e)
{
    // The mask holds the fraction to 27 bits; a higher bit would otherwise land in the step field
    // of byte 2.
    const quint32 f = e.fraction() & 0x07FFFFFF;
    QByteArray b(address::FrequencyEntryLength, '\0');
    b[0] = char(((e.R & 0x0F) << 3) | ((e.N >> 4) & 7));
    b[1] = char(((e.N & 0x0F) << 4) | ((e.power_level & 3) << 2) | (e.compander_lle_mode & 3));
    b[2] = char(((e.bandwidth & 3) << 6) | ((e.step & 7) << 3) | (f >> 24));
    b[3] = char(f >> 16);
    b[4] = char(f >> 8);
    b[5] = char(f);
    return b;
}

void unpackFrequencyTable(VirtualCP& image, const QByteArray& table)
{
    // Division drops an incomplete last entry, so 20 bytes give three entries. Entries past the
    // count keep their content in the image.
    const int count = std::min<int>(int(table.size()) / address::FrequencyEntryLength, VirtualCP::FrequencyCount);
    for (int i = 0; i < count; ++i)
        unpackFrequencyEntry(image.frequencies[i], table.constData() + address::FrequencyEntryLength * i);
}

bool anyCompanderMode3(const VirtualCP& image)
{
    for (int i = 0; i < image.frequencyCount(); ++i)
        if (image.frequencies[i].compander_lle_mode == 3)
            return true;
    return false;
}

char companderMarkerAfterWrite(const VirtualCP& image, char markerRead)
{
    // The change goes one way: a marker other than '/' comes back unchanged, even when no entry
    // uses mode 3 any longer.
    return markerRead == '/' && anyCompanderMode3(image) ? 'o' : markerRead;
}

quint32 decodeFrequency(const VirtualCP::FrequencyEntry& e, quint32 base)
{
    // Works in half hertz and halves at the end. With R = 7 a step is 2100000, so N + base = 440
    // and fraction 500000 give (924000000 + 1000000) / 2 = 462500000 Hz. The sum is 32 bits wide,
    // so results must stay below 2147483648 Hz.
    const quint32 perStep = 16800000u / (quint32(e.R) + 1u);
    return (perStep * (quint32(e.N) + base) + 2u * e.fraction()) / 2u;
}

void encodeFrequency(VirtualCP::FrequencyEntry& e, double hz, quint32 base)
{
    static const double reciprocal = 1.0 / 1050000.0;
    // Counts whole steps of 1050000 Hz, the decoder's step for R = 7. For 462500000 Hz that is
    // 440, with 500000 left as fraction. Should rounding in the reciprocal put an exact multiple
    // one step low, the fraction becomes 1050000 and decoding still returns the same frequency.
    const double scaled = std::floor(hz * reciprocal);
    const quint32 b = scaled > 0 ? quint32(qint64(scaled)) : 0u;
    const quint32 wholeSteps = 2100000u * b;
    const double fraction = std::floor((2.0 * hz - double(wholeSteps)) / 2.0);
    // R is tied to the constants above: 16800000 / (7 + 1) = 2100000. Another R would need another
    // step size there.
    e.R = 7;
    e.step = 4;
    // Holds only when b - base lies between 0 and 127: the quint8 conversion wraps other values,
    // and packFrequencyEntry keeps seven bits of N.
    e.N = quint8(b - base);
    e.setFraction(quint32(qint64(fraction)));
}

// ---- identification and write preparation

void unpackIdentityFactoryBytes(RadioIdentity& identity, const QByteArray& bytes)
{
    // These ten bytes begin at the model within the factory block, so offsets are 10 lower than in
    // unpackFactoryBlock: the phase is at 8 instead of 18.
    const QByteArray b = sized(bytes, address::IdentityFactoryLength);
    std::memcpy(identity.model, b.constData(), 8);
    identity.codeplugPhase = b[8];
    identity.codeplugVersion = u8(b, 9);
}

namespace {

// Only the table's length varies between callers. The name numbers also act as keys:
// readSequenceBlocks filters by them, so they must stay distinct.
QList<MemoryBlock> mapBlocks(int frequencyEntries)
{
    return {
        {address::SettingsBlock, address::SettingsBlockReadLength, Msg::SettingsBlockName},
        {address::FrequencyTable, address::FrequencyEntryLength * frequencyEntries, Msg::FrequencyTableName},
        {address::RangeBlock, address::RangeBlockLength, Msg::RangeBlockName},
        {address::LimitBlock, address::LimitBlockLength, Msg::LimitBlockName},
        {address::CloneByte, 1, Msg::CloneByteName},
        {address::CompanderMarker, 1, Msg::CompanderMarkerName},
        {address::PatchArea, address::PatchAreaLength, Msg::PatchAreaName},
        {address::SynthBaseWord, address::SynthBaseWordLength, Msg::SynthBaseName},
        {address::FactoryBlock, address::FactoryBlockLength, Msg::FactoryBlockName},
        {address::PatchWord, address::PatchWordLength, Msg::PatchWordName},
    };
}

} // namespace

QList<MemoryBlock> memoryMapBlocks() { return mapBlocks(VirtualCP::FrequencyCount); }

QList<MemoryBlock> readSequenceBlocks(const MemoryMap& memory)
{
    // The count is taken as unsigned and capped at the table's capacity; a stored 200 gives 99
    // entries instead of running into the blocks behind the table.
    const int entries = std::min<int>(quint8(memory.read(address::FrequencyCount, 1)[0]), VirtualCP::FrequencyCount);
    QList<MemoryBlock> blocks;
    for (const MemoryBlock& b : mapBlocks(entries))
        if (b.name != Msg::CompanderMarkerName && b.name != Msg::PatchAreaName && b.name != Msg::PatchWordName)
            blocks << b;
    return blocks;
}

MemoryBlock blockAt(quint32 at)
{
    // Testing at >= b.address first keeps the unsigned subtraction from wrapping. 0x10A99 is 13
    // bytes into the limit block at 0x10A8C, below its length of 20, so that block is returned.
    for (const MemoryBlock& b : memoryMapBlocks())
        if (at >= b.address && at - b.address < quint32(b.length))
            return b;
    return {at, 0, 0};
}

bool holdsBlock(const MemoryMap& memory, const MemoryBlock& block)
{
    // One absent byte is enough to fail, and a block of length 0 counts as held.
    for (int i = 0; i < block.length; ++i)
        if (!memory.isListed(block.address + quint32(i)))
            return false;
    return true;
}

void adaptImageToRadio(VirtualCP& image, const RadioIdentity& identity)
{
    image.firmware_phase = identity.firmwarePhase;
    image.firmware_version = identity.firmwareVersion;
    image.firmware_revision = identity.firmwareRevision;
    // Takes the smaller count, so the image does not use codes beyond the radio's limit. This also
    // affects settingsWriteLength, so the adaptation has to precede the planning of a write.
    image.maxCodes = std::min<quint32>(identity.maxCodes, image.maxCodes);
    std::memcpy(image.model, identity.model, 8);
}

} // namespace kivo
