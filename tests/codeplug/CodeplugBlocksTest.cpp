/*
 * Checks how the blocks of radio memory are packed and unpacked, bit by bit, along with the
 * frequency coding they contain. The usual pattern is to unpack a block into an image, pack it
 * again over the bytes that were read, and compare. Packing takes those bytes as its base, so that
 * bits the image does not own go back unchanged; several tests fill them with random data to prove
 * it. Firmware, model and maxCodes steer some of the rules, so a test sets those fields before it
 * calls the function under test.
 */
#include "codeplug/CodeplugBlocks.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <cstring>

using namespace kivo;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray randomBytes(int n, quint32 seed)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (auto& c : b)
        c = char(gen.bounded(256));
    return b;
}

VirtualCP::FrequencyEntry entry(quint8 R, quint8 N, quint32 F)
{
    VirtualCP::FrequencyEntry e;
    e.R = R;
    e.N = N;
    e.setFraction(F);
    return e;
}

} // namespace

TEST(FrequencyCoding, EncodesAndDecodesTheKnownExamples)
{
    VirtualCP::FrequencyEntry e;
    encodeFrequency(e, 150000000.0, 100);
    // R = 7 makes a step of 1050000 Hz. 150000000 holds 142 steps with 900000 left over; N stores
    // 142 - 100 = 42 and the fraction stores the rest.
    EXPECT_EQ(e.R, 7);
    EXPECT_EQ(e.N, 42);
    EXPECT_EQ(e.fraction(), 900000u);
    EXPECT_EQ(e.step, 4);
    EXPECT_EQ(decodeFrequency(e, 100), 150000000u);

    // R = 3: 16800000 / 4 = 4200000 per step.
    EXPECT_EQ(decodeFrequency(entry(3, 10, 500), 100), (4200000u * 110 + 1000) / 2);
    // R = 7: 1050000 per step plus the fraction.
    EXPECT_EQ(decodeFrequency(entry(7, 0, 12345), 400), 1050000u * 400 + 12345);
}

TEST(FrequencyCoding, RoundTripsBandFrequenciesAndWrapsN)
{
    struct Case { quint32 hz; quint32 base; };
    // The last case is an exact multiple of the step and equals its base, so both N and the
    // fraction are 0.
    const Case cases[] = {{136000000, 100}, {174000000, 120}, {400000000, 350}, {462562500, 400},
                          {469987500, 420}, {512000000, 450}, {151820000, 140}, {1050000 * 200, 200}};
    for (const auto& c : cases) {
        VirtualCP::FrequencyEntry e;
        encodeFrequency(e, c.hz, c.base);
        EXPECT_EQ(decodeFrequency(e, c.base), c.hz) << c.hz;
        // A fraction of a full step or more would belong in N.
        EXPECT_LT(e.fraction(), 1050000u) << c.hz;
    }
    // Below the base the offset is the low byte of the difference; the coding does not check it.
    VirtualCP::FrequencyEntry e;
    encodeFrequency(e, 1050000.0 * 99, 100);
    // 99 - 100 is -1, which is 255 in one byte.
    EXPECT_EQ(e.N, 255);
}

TEST(FrequencyEntryBytes, PacksEveryFieldInItsBits)
{
    VirtualCP::FrequencyEntry e;
    encodeFrequency(e, 150000000.0, 100);
    e.power_level = 2;
    e.compander_lle_mode = 3;
    e.bandwidth = 1;
    // R=7 N=42 -> 0x3A, 0xA0 | power 2 << 2 | 3 ; bandwidth 1, step 4, F = 900000 = 0x0DBBA0
    const QByteArray bytes = packFrequencyEntry(e);
    // R and N share the first two bytes: 7 << 3 is 0x38, the upper half of 42 (0x2A) adds 2 and
    // gives 0x3A, and the lower half opens the second byte as 0xA0.
    EXPECT_EQ(bytes.toHex(), QByteArray("3aab600dbba0"));

    VirtualCP::FrequencyEntry back;
    unpackFrequencyEntry(back, bytes.constData());
    EXPECT_EQ(packFrequencyEntry(back), bytes);
    EXPECT_EQ(back.compander_lle_mode, 3);
    EXPECT_EQ(back.fraction(), 900000u);

    // The reserved top bit is read past and written as 0.
    const QByteArray withReserved = hex("baab600dbba0");
    unpackFrequencyEntry(back, withReserved.constData());
    EXPECT_EQ(packFrequencyEntry(back), bytes);
}

TEST(FrequencyTable, NeverFillsMoreThanTheImageHolds)
{
    VirtualCP image;
    const QByteArray table = randomBytes(255 * 6, 7);
    unpackFrequencyTable(image, table);
    // Entry 98 is the last one the image holds. Its first byte is left out because the random data
    // may have the reserved bit set, which packing writes as 0.
    EXPECT_EQ(packFrequencyEntry(image.frequencies[98]).mid(1), table.mid(98 * 6 + 1, 5));
    unpackFrequencyTable(image, table.left(6 * 2 + 3)); // a short read fills two entries
}

TEST(ClearedImage, IsZeroExceptTheCustomizedCodeWords)
{
    const VirtualCP image = VirtualCP::cleared();
    // 65535 is also what the words keep when maxCodes leaves their group unread.
    for (quint16 word : image.customCodes)
        EXPECT_EQ(word, 65535);
    EXPECT_EQ(image.maxCodes, 0u);
    EXPECT_EQ(image.channels[18].checkByte, 0);
    EXPECT_EQ(image.frequencies[98].fraction(), 0u);
}

TEST(SettingsBlock, WriteSendsBackWhatWasReadWhenNothingChanged)
{
    for (quint32 maxCodes : {122u, 213u, 219u}) {
        QByteArray read = randomBytes(410, maxCodes);
        // Random bytes break a few rules that packing enforces, so those places are put right
        // first; otherwise the result would differ without any fault in the packing.
        read[32] = char(read[32] & 0xE0); // bits written as 0
        read[3] = char(read[3] & ~0x10);  // scramble state: the rule below decides
        for (int j = 0; j < 19; ++j)
            read[36 + 14 * j + 13] = char(channelCheckByte(read.constData() + 36 + 14 * j));
        VirtualCP image;
        image.maxChannels = 19;
        image.maxCodes = maxCodes;
        unpackSettingsBlock(image, read);
        const int length = settingsWriteLength(maxCodes);
        EXPECT_EQ(packSettingsBlock(image, read, length), read.left(length)) << maxCodes;
    }
}

TEST(SettingsBlock, WriteLengthAndCodeGroupsFollowMaxCodes)
{
    struct Case { quint32 maxCodes; int length; bool pl; bool dpl; };
    // Each of the two code groups adds 12 bytes, six words of two bytes: 386, 398 and 410. The
    // limits are 122 and 213, and a group counts from the next value on.
    const Case cases[] = {{0, 386, false, false}, {122, 386, false, false}, {123, 398, true, false},
                          {213, 398, true, false}, {214, 410, true, true}, {219, 410, true, true}};
    const QByteArray read = randomBytes(410, 3);
    for (const auto& c : cases) {
        VirtualCP image;
        image.maxCodes = c.maxCodes;
        unpackSettingsBlock(image, read);
        // Word 0 lies at offset 302 and word 11 at 324. The second condition allows for read data
        // that happens to be 65535 itself.
        EXPECT_EQ(image.customCodes[0] != 65535 || read.mid(302, 2) == "\xff\xff", c.pl) << c.maxCodes;
        EXPECT_EQ(image.customCodes[11] != 65535 || read.mid(324, 2) == "\xff\xff", c.dpl) << c.maxCodes;
        if (!c.pl) {
            EXPECT_EQ(image.customCodes[0], 65535);
        }

        ASSERT_EQ(settingsWriteLength(c.maxCodes), c.length);
        // A value with two different bytes, which also shows that words are stored with the high
        // byte first.
        for (auto& w : image.customCodes)
            w = 0x1234;
        const QByteArray written = packSettingsBlock(image, read, c.length);
        ASSERT_EQ(written.size(), c.length);
        EXPECT_EQ(written.mid(302, 2) == "\x12\x34", c.pl) << c.maxCodes;
        EXPECT_EQ(written.mid(314, 2) == "\x12\x34", c.dpl) << c.maxCodes;
    }
}

TEST(SettingsBlock, KeypadBeepIsStoredInverted)
{
    for (quint8 beep : {0, 1}) {
        VirtualCP image;
        image.keypadBeep = beep;
        const QByteArray b = packSettingsBlock(image, QByteArray(), 386);
        // Bit 3 of byte 1 is set when the beep is off.
        EXPECT_EQ((quint8(b[1]) >> 3) & 1, beep ? 0 : 1);
        VirtualCP back;
        unpackSettingsBlock(back, b);
        EXPECT_EQ(back.keypadBeep, beep);
    }
}

TEST(SettingsBlock, ChannelRecordsGetAFreshCheckByteAndOnlyMaxChannelsAreTouched)
{
    QByteArray read(410, '\0');
    // The sixth byte carries the first letter of the name with the top bit set as well; unpacking
    // must separate the two, as the check for A shows.
    const char record[] = {0x01, 0x02, 0x03, 0x04, char(0x85), char(0x80 | 'A'), 'B', 'C', 0, 0, 0, 0, 0, 0x00};
    std::memcpy(read.data() + 36, record, 14);  // stored check byte 0 is wrong
    read[36 + 14 * 3] = 0x7E;                    // a record beyond maxChannels

    VirtualCP image;
    image.maxChannels = 3;
    unpackSettingsBlock(image, read);
    EXPECT_EQ(image.channels[0].checkByte, 0);   // read without complaint
    EXPECT_EQ(image.channels[0].disable_channel, 1);
    EXPECT_EQ(image.channels[0].name[0], 'A');
    EXPECT_EQ(image.channels[0].tx_bw, 1);
    EXPECT_EQ(image.channels[0].repeater, 1);
    EXPECT_EQ(image.channels[0].repeater_power, 1);

    const QByteArray written = packSettingsBlock(image, read, 386);
    // The check byte is 0x5A plus the first 13 bytes of the record, cut to 8 bits. Here the sum is
    // 559, which leaves 47 (0x2F).
    const quint8 expected = quint8(0x5A + 1 + 2 + 3 + 4 + 0x85 + (0x80 | 'A') + 'B' + 'C');
    EXPECT_EQ(quint8(written[36 + 13]), expected);
    EXPECT_EQ(quint8(written[36 + 14 + 13]), 0x5A); // an empty record
    // With maxChannels at 3 the records 0 to 2 are rewritten. This one is number 3 and goes back
    // as read, down to its check byte of 0.
    EXPECT_EQ(written[36 + 14 * 3], 0x7E);
    EXPECT_EQ(written[36 + 14 * 3 + 13], 0);
}

TEST(SettingsBlock, ScrambleStateFollowsTheButtonRule)
{
    struct Case { quint8 selectableOff; int button; bool display; bool expectKept; };
    const Case cases[] = {
        {0, Side1Button, false, false},      // selectable scramble on: always cleared
        {1, Side1Button, false, true},
        {1, Side2Button, false, true},
        {1, LowerLeftButton, false, false},  // the extra buttons count only on a display model
        {1, LowerLeftButton, true, true},
        {1, LowerRightButton, true, true},
        {1, UpperRightButton, true, true},
        {1, -1, true, false},                // no button on the scramble function
    };
    QByteArray read(410, '\0');
    // Sets the scramble bit in the bytes read, so that each case shows whether packing keeps it.
    read[3] = 0x10;
    for (const auto& c : cases) {
        VirtualCP image;
        // A D as the third model letter marks a display model; R stands here for one without a
        // display.
        image.model[2] = c.display ? 'D' : 'R';
        image.disableSelectableScramble = c.selectableOff;
        if (c.button >= 0)
            image.setButtonCode(c.button, 12);
        const QByteArray b = packSettingsBlock(image, read, 386);
        EXPECT_EQ((quint8(b[3]) & 0x10) != 0, c.expectKept) << c.button << c.display;
        // read as cleared stays cleared
        EXPECT_EQ(quint8(packSettingsBlock(image, QByteArray(410, '\0'), 386)[3]) & 0x10, 0);
    }
}

TEST(SettingsBlock, WritesOnlyTheFiveProfileButtonCodes)
{
    // The eight bytes from offset 13 hold button codes of four bits, two to a byte, and have
    // distinct values so that a shifted code would show.
    const QByteArray read = QByteArray(13, '\0') + hex("abcdefba98765432") + QByteArray(389, '\0');
    VirtualCP image; // every code 0 in the image
    // The image's zeros replace five halves: ef becomes 0f, ba becomes b0, 98 becomes 00 and 76
    // becomes 06. The other halves come from the bytes read.
    const QByteArray b = packSettingsBlock(image, read, 386);
    // bytes 13, 14, 19, 20 as read; codes 4 (15 low), 7 (16 high), 10 (18 low) as read
    EXPECT_EQ(b.mid(13, 8).toHex(), QByteArray("abcd0fb000065432"));
}

TEST(LimitBlock, MaxCodesByteFollowsTheFirmware)
{
    struct Case { const char* fw; bool newByte; bool identifyNew; };
    // The two flags follow separate rules. Unpacking uses the new byte from R17 and from D70
    // upwards, so R20 and D80 count as new; identification still takes the old byte for those two.
    const Case cases[] = {{"R17", true, true},  {"R16", false, false}, {"R18", true, true},
                          {"R20", true, false}, {"RA0", true, false},  {"R07", false, false},
                          {"D70", true, true},  {"D80", true, false},  {"D69", false, false},
                          {"X99", false, false}};
    QByteArray block(20, '\0');
    // The old place shares its byte with a further bit, so just the lower seven bits count and
    // give 122. The new place, byte 18, uses the whole byte and can hold 219.
    block[5] = char(0x80 | 122);
    block[18] = char(219);
    for (const auto& c : cases) {
        VirtualCP image;
        image.firmware_phase = c.fw[0];
        image.firmware_version = c.fw[1];
        image.firmware_revision = c.fw[2];
        unpackLimitBlock(image, block);
        EXPECT_EQ(image.maxCodes, c.newByte ? 219u : 122u) << c.fw;
        EXPECT_EQ(identifyUsesNewMaxCodesByte(c.fw[0], c.fw[1], c.fw[2]), c.identifyNew) << c.fw;
        // The two addresses are 13 apart, like bytes 5 and 18 of the limit block.
        EXPECT_EQ(identifyMaxCodesAddress(c.fw[0], c.fw[1], c.fw[2]), c.identifyNew ? 0x10A9Eu : 0x10A91u);
    }
    // The same byte read by both rules: the old one drops the top bit of 0xFA and gets 0x7A.
    EXPECT_EQ(identityMaxCodes('R', '1', '6', 0xFA), 0x7A);
    EXPECT_EQ(identityMaxCodes('R', '1', '7', 0xFA), 0xFA);
}

TEST(LimitBlock, RepeaterFlagIsClearedForNonDisplayModelDigitsFourAndFive)
{
    struct Case { char type; quint8 digit; quint8 expected; };
    // The flag is set in the block for every case. It is cleared when the digit is 4 or 5 and the
    // third model letter is not D; X shows that any letter tried other than D behaves like R.
    const Case cases[] = {{'R', 4, 0}, {'R', 5, 0}, {'X', 4, 0}, {'D', 4, 1}, {'R', 3, 1}, {'R', 7, 1}};
    QByteArray block(20, '\0');
    block[13] = char(0x80);
    for (const auto& c : cases) {
        VirtualCP image;
        image.model[2] = quint8(c.type);
        image.model[3] = c.digit;
        unpackLimitBlock(image, block);
        EXPECT_EQ(image.disable_repeater_feature, c.expected) << c.type << int(c.digit);
    }
}

TEST(LimitBlock, UnpackAndPackAgree)
{
    QByteArray block = randomBytes(20, 11);
    VirtualCP image;
    // The firmware has to be set first, since unpacking picks the place of maxCodes by it.
    image.firmware_phase = 'R';
    image.firmware_version = '1';
    image.firmware_revision = '7';
    unpackLimitBlock(image, block);
    EXPECT_EQ(image.maxChannels, quint8(block[4]) & 0x1F);
    EXPECT_EQ(image.max_valid_freqs, quint8(block[6]));
    EXPECT_EQ(packLimitBlock(image, block), block);
}

TEST(FactoryAndSmallBlocks, UnpackAndPackAgree)
{
    // 32 bytes in order: ten of serial, eight of model, the phase letter, two version bytes and
    // eleven more that must survive the round trip.
    const QByteArray factory = QByteArray("123ABC45EF") + hex("5552440301060000") + QByteArray("R") + hex("0201")
                               + randomBytes(11, 5);
    VirtualCP image;
    unpackFactoryBlock(image, factory);
    EXPECT_EQ(QByteArray(image.serial, 10), "123ABC45EF");
    EXPECT_EQ(image.model[3], 3);
    EXPECT_EQ(image.codeplug_phase, 'R');
    EXPECT_EQ(image.codeplug_version, 2);
    EXPECT_EQ(image.codeplug_dev_version, 1);
    EXPECT_EQ(packFactoryBlock(image, factory), factory);

    unpackSynthBaseWord(image, hex("01a4"));
    // High byte first: 0x01A4 is 1 * 256 + 164 = 420.
    EXPECT_EQ(image.synth_base_int_part, 420u);
    EXPECT_EQ(packSynthBaseWord(image), hex("01a4"));
    unpackRangeBlock(image, hex("1bb5d1801bf08eb0"));
    EXPECT_EQ(image.start_freq, 0x1BB5D180u);
    EXPECT_EQ(packRangeBlock(image), hex("1bb5d1801bf08eb0"));
    unpackCloneByte(image, hex("2a"));
    EXPECT_EQ(packCloneByte(image), hex("2a"));

    unpackFactoryBlock(image, QByteArray("12")); // short: the rest reads as zero
    // The image still held version 2 from the full block, so the 0 shows that missing bytes
    // overwrite old values.
    EXPECT_EQ(image.codeplug_version, 0);
}

TEST(CompanderMarker, BecomesLowerOOnlyFromSlashWithAMode3Entry)
{
    VirtualCP image;
    // Entries 0 and 1 are in use; a mode 3 in any later entry must not influence the marker.
    image.max_valid_freqs = 2;
    EXPECT_EQ(companderMarkerAfterWrite(image, '/'), '/');
    image.frequencies[5].compander_lle_mode = 3; // beyond the table
    EXPECT_EQ(companderMarkerAfterWrite(image, '/'), '/');
    image.frequencies[1].compander_lle_mode = 3;
    EXPECT_EQ(companderMarkerAfterWrite(image, '/'), 'o');
    EXPECT_EQ(companderMarkerAfterWrite(image, 'x'), 'x');
}
