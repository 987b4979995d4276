#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

const char* const Fixtures[] = {"data/uhf19.radio", "data/vhf3.radio", "data/uhf122.radio", "data/repeater.radio"};

RadioFile loadFixture(const QString& path)
{
    RadioFile radio;
    QString error;
    EXPECT_TRUE(radio.load(path, &error)) << error.toStdString();
    return radio;
}

} // namespace

TEST(RadioFile, ReadsCommentsFirmwareFaultAndMemoryLines)
{
    RadioFile radio;
    QString error;
    ASSERT_TRUE(radio.parse("# a radio\n\n  firmware D70\r\nfault 8\n10000: 01 02 ff\n10001:AB\n"
                            "20466 : 00 7f\n",
                            &error))
        << error.toStdString();
    EXPECT_EQ(radio.firmware, "D70");
    EXPECT_EQ(radio.fault, 8);
    EXPECT_EQ(radio.memory.read(0xFFFF, 5).toHex(), QByteArray("0001abff00"));
    EXPECT_EQ(radio.memory.read(0x20466, 2).toHex(), QByteArray("007f"));
    EXPECT_TRUE(radio.memory.isListed(0x10002));
    EXPECT_FALSE(radio.memory.isListed(0x10003));
}

TEST(RadioFile, RejectsAMalformedLineWithItsNumber)
{
    const QByteArray thirtyThree = "10000:" + QByteArray(" 00").repeated(33);
    const QList<QPair<QByteArray, int>> cases = {
        {"10000: 1\n", 1},
        {"# ok\n10000: 0G\n", 2},
        {"10000 01 02\n", 1},
        {"10000:\n", 1},
        {"\n\n" + thirtyThree + "\n", 3},
        {"FFFFFF: 00 00\n", 1},
        {"1000000: 00\n", 1},
        {"firmware R1\n", 1},
        {"fault 32\n", 1},
        {"fault -1\n", 1},
        {"10000: 0102\n", 1},
        {"banana\n", 1},
    };
    for (const auto& [text, line] : cases) {
        RadioFile radio;
        radio.fault = 5;
        QString error;
        EXPECT_FALSE(radio.parse(text, &error)) << text.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1:").arg(line))) << error.toStdString();
        EXPECT_EQ(radio.fault, 5); // untouched on failure
    }
    RadioFile radio;
    EXPECT_TRUE(radio.parse("10000:" + QByteArray(" 00").repeated(32) + "\nFFFFFF: 01\n"));
}

TEST(RadioFile, WriterListsEveryReadBlockSixteenBytesALineAndReadsBackTheSame)
{
    RadioFile radio;
    radio.firmware = "R17";
    radio.memory.write(address::FrequencyCount, QByteArray(1, 3));
    radio.memory.write(address::PatchWord, QByteArray("\x12\x34", 2));
    const QByteArray text = radio.toText();

    RadioFile back;
    QString error;
    ASSERT_TRUE(back.parse(text, &error)) << error.toStdString();
    EXPECT_EQ(back.firmware, "R17");
    for (auto [at, length] : {QPair<quint32, int>{0x10000, 410}, {0x10800, 18}, {0x10A80, 8}, {0x10A8C, 20},
                              {0x10C01, 1}, {0x10D80, 2}, {0x10E18, 32}}) {
        EXPECT_TRUE(back.memory.isListed(at) && back.memory.isListed(at + quint32(length) - 1)) << at;
    }
    EXPECT_FALSE(back.memory.isListed(0x10800 + 18));
    EXPECT_EQ(back.memory.read(address::PatchWord, 2), QByteArray("\x12\x34", 2));
    EXPECT_TRUE(text.contains("\n10000: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"));
    EXPECT_TRUE(text.contains("\n10190: 00 00 00 00 00 00 00 00 00 00\n")); // the last 10 of 410 bytes
    EXPECT_EQ(back.toText(), text);
}

// The memory a read delivers, written back unchanged, gives the same bytes in every listed place.
TEST(CodeplugMemory, MemoryToImageToMemoryKeepsEveryByte)
{
    for (const char* path : Fixtures) {
        const RadioFile radio = loadFixture(QString::fromLatin1(path));
        RadioFile written = radio;
        CodeplugMemory::WriteImage(CodeplugMemory::ReadImage(radio), written);
        // A mode-3 entry turns the compander marker "/" into "o"; that one is meant to change.
        if (radio.memory.isListed(address::CompanderMarker))
            written.memory.write(address::CompanderMarker, radio.memory.read(address::CompanderMarker, 1));
        EXPECT_EQ(written.memory, radio.memory) << path;
        const QList<QByteArray> got = written.toText().split('\n'), want = radio.toText().split('\n');
        for (int i = 0; i < qMin(got.size(), want.size()); ++i)
            ASSERT_EQ(got[i], want[i]) << path << " line " << i + 1;
    }
}

TEST(CodeplugMemory, ReadAndIdentifyFollowTheFirmwareAndModel)
{
    const RadioFile vhf = loadFixture(QStringLiteral("data/vhf3.radio"));
    const VirtualCP image = CodeplugMemory::ReadImage(vhf);
    EXPECT_EQ(image.maxCodes, 122u);          // byte 5 with bit 7 masked (older firmware)
    EXPECT_EQ(image.disable_repeater_feature, 0); // set in memory, cleared for model digit 4
    EXPECT_EQ(image.maxChannels, 3);
    EXPECT_EQ(image.max_valid_freqs, 4);
    EXPECT_EQ(decodeFrequency(image.frequencies[3], image.synth_base_int_part), 155000000u);
    for (quint16 w : image.customCodes)
        EXPECT_EQ(w, 65535);

    const RadioIdentity id = CodeplugMemory::Identify(vhf);
    EXPECT_EQ(id.maxCodes, 122);
    EXPECT_EQ(id.codeplugVersion, 2);
    EXPECT_EQ(id.model[3], 4);
    EXPECT_EQ(id.frequencyCount, 4);
    EXPECT_EQ(id.cloneClass, 3);

    const VirtualCP codes122 = CodeplugMemory::ReadImage(loadFixture(QStringLiteral("data/uhf122.radio")));
    EXPECT_EQ(codes122.maxCodes, 122u); // D70 reads byte 18
    for (quint16 w : codes122.customCodes)
        EXPECT_EQ(w, 65535); // the memory holds 0x1111 there

    const VirtualCP rep = CodeplugMemory::ReadImage(loadFixture(QStringLiteral("data/repeater.radio")));
    EXPECT_EQ(rep.maxCodes, 213u);
    EXPECT_EQ(rep.customCodes[5], 1500);
    EXPECT_EQ(rep.customCodes[6], 65535);
}

TEST(CodeplugMemory, WriteSetsTheCompanderMarkerAndReencodesFrequencies)
{
    RadioFile radio = loadFixture(QStringLiteral("data/vhf3.radio"));
    VirtualCP image = CodeplugMemory::ReadImage(radio);
    EXPECT_EQ(radio.memory.read(address::CompanderMarker, 1), "/");
    image.frequencies[3].R = 3; // as a radio may hold it; the write always encodes with R = 7
    encodeFrequency(image.frequencies[3], 151000000.0, image.synth_base_int_part);
    CodeplugMemory::WriteImage(image, radio);
    EXPECT_EQ(radio.memory.read(address::CompanderMarker, 1), "o"); // entry 2 has mode 3
    const VirtualCP back = CodeplugMemory::ReadImage(radio);
    EXPECT_EQ(back.frequencies[3].R, 7);
    EXPECT_EQ(decodeFrequency(back.frequencies[3], back.synth_base_int_part), 151000000u);
}
