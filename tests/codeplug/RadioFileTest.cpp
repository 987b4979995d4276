#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"

#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sys/stat.h>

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

// A corrupted count in the limit block is no licence to list bytes the radio never gave: a read
// of it takes 99 entries, and zeros listed beyond them would stand in the backup for the
// compander marker and the patch area, which a restore then writes over the radio's own.
TEST(RadioFile, WriterListsNoMoreFrequencyEntriesThanARadioHolds)
{
    RadioFile radio;
    radio.memory.write(address::FrequencyCount, QByteArray(1, char(255)));
    RadioFile back;
    ASSERT_TRUE(back.parse(radio.toText()));
    const quint32 tableEnd = address::FrequencyTable + quint32(address::FrequencyEntryLength * VirtualCP::FrequencyCount);
    EXPECT_TRUE(back.memory.isListed(tableEnd - 1));
    EXPECT_FALSE(back.memory.isListed(tableEnd));
    EXPECT_FALSE(back.memory.isListed(address::CompanderMarker));
    EXPECT_FALSE(back.memory.isListed(address::PatchArea));
}

// Firmware characters are whatever the radio answered: blanks, control bytes and bytes above
// 127 are written escaped, so the line stays one printable token, and read back as they were.
TEST(RadioFile, FirmwareOfAnyBytesRoundTrips)
{
    const QList<QByteArray> firmwares = {QByteArray("R 7"), QByteArray("\0\n\r", 3), QByteArray("\t\xff\x7f", 3),
                                         QByteArray("\\x4"), QByteArray("#\\ "), QByteArray("D70")};
    for (const QByteArray& firmware : firmwares) {
        RadioFile radio;
        radio.firmware = firmware;
        const QByteArray text = radio.toText();
        const QByteArray line = text.split('\n')[1];
        EXPECT_TRUE(line.startsWith("firmware ")) << line.toStdString();
        for (char c : line)
            EXPECT_TRUE(c >= ' ' && c < 0x7F) << line.toStdString();
        RadioFile back;
        QString error;
        ASSERT_TRUE(back.parse(text, &error)) << error.toStdString();
        EXPECT_EQ(back.firmware, firmware) << line.toStdString();
    }
    RadioFile old;
    EXPECT_TRUE(old.parse("firmware \\x4\n")); // too short for an escape: a plain backslash, as older files wrote it
    EXPECT_EQ(old.firmware, "\\x4");
}

// Files written before the escaping kept the bytes raw; a line of exactly three of them still reads.
TEST(RadioFile, ReadsTheRawFirmwareOfOlderFiles)
{
    const QList<QPair<QByteArray, QByteArray>> cases = {
        {"firmware R 7\n", "R 7"}, {"firmware   7\n", "  7"}, {QByteArray("firmware \x01\x02\x03\n"), "\x01\x02\x03"},
        {"firmware R1 \n", "R1 "}, {"firmware R17\n", "R17"}, {"firmware\tR17\n", "R17"}, {"  firmware R17  \n", "R17"}};
    for (const auto& [text, firmware] : cases) {
        RadioFile radio;
        QString error;
        EXPECT_TRUE(radio.parse(text, &error)) << text.toStdString() << error.toStdString();
        EXPECT_EQ(radio.firmware, firmware) << text.toStdString();
    }
    for (const QByteArray& bad : {QByteArray("firmware R 7 \n"), QByteArray("firmware R\\x41\\x\n"), QByteArray("firmware\n")})
        EXPECT_FALSE(RadioFile().parse(bad)) << bad.toStdString();
}

// The runs of listed bytes against a byte-by-byte model, over writes and listings that overlap,
// touch and bridge each other in every order.
TEST(MemoryMap, RunsAgreeWithAByteByByteModel)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        MemoryMap memory;
        std::map<quint32, char> model;
        for (int op = 0; op < 60; ++op) {
            const quint32 at = 0xFFFF00 + random() % 0x140; // also past the end of the address space
            const int length = int(random() % 40) + 1;
            QByteArray bytes(length, Qt::Uninitialized);
            for (char& b : bytes)
                b = char(random());
            if (random() % 3 == 0) {
                memory.list(at, length);
                for (int i = 0; i < length && at + quint32(i) < MemoryMap::AddressLimit; ++i)
                    model.try_emplace(at + quint32(i), '\0');
            } else {
                memory.write(at, bytes);
                for (int i = 0; i < length && at + quint32(i) < MemoryMap::AddressLimit; ++i)
                    model[at + quint32(i)] = bytes[i];
            }
        }
        QList<QPair<quint32, QByteArray>> expected;
        for (const auto& [address, byte] : model) {
            if (expected.isEmpty() || expected.last().first + quint32(expected.last().second.size()) != address)
                expected.append({address, QByteArray()});
            expected.last().second.append(byte);
        }
        ASSERT_EQ(memory.runs(), expected) << "round " << round;
        for (quint32 a = 0xFFFEF0; a < MemoryMap::AddressLimit; ++a) {
            ASSERT_EQ(memory.isListed(a), model.count(a) == 1) << a;
            ASSERT_EQ(memory.read(a, 1)[0], model.count(a) ? model[a] : '\0') << a;
        }
        const QByteArray span = memory.read(0xFFFEF0, 0x120);
        for (quint32 a = 0xFFFEF0; a < MemoryMap::AddressLimit; ++a)
            ASSERT_EQ(span[int(a - 0xFFFEF0)], model.count(a) ? model[a] : '\0');
    }
    MemoryMap a, b;
    a.write(0x100, "ab");
    a.write(0x102, "cd");
    b.write(0x100, "abcd");
    EXPECT_EQ(a, b); // however the bytes came, equal memory compares equal
}

// A file of one long run, as a dump of the whole memory is, loads and writes back the same.
TEST(RadioFile, LargeRunsLoadAndWriteBack)
{
    RadioFile radio;
    QByteArray bytes(0x40000, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    radio.memory.write(0x20000, bytes);
    test::TempFolder tmp;
    QString error;
    ASSERT_TRUE(radio.save(tmp.file(QStringLiteral("big.radio")), &error)) << error.toStdString();
    RadioFile back;
    ASSERT_TRUE(back.load(tmp.file(QStringLiteral("big.radio")), &error)) << error.toStdString();
    EXPECT_EQ(back.memory.read(0x20000, bytes.size()), bytes);
    EXPECT_EQ(back.toText(), radio.toText());
}

TEST(RadioFile, LoadRefusesWhatIsNoRadioFile)
{
    test::TempFolder tmp;
    const QString fifo = tmp.file(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile big(tmp.file(QStringLiteral("big.radio")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(RadioFile::MaxFileSize + 1));
    big.close();
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), big.fileName()}) {
        RadioFile radio;
        QString error;
        EXPECT_FALSE(radio.load(path, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

// The memory a read delivers, written back unchanged, gives the same bytes in every listed place.
TEST(CodeplugMemory, MemoryToImageToMemoryKeepsEveryByte)
{
    for (const char* path : Fixtures) {
        const RadioFile radio = loadFixture(QString::fromLatin1(path));
        RadioFile written = radio;
        CodeplugMemory::writeImage(CodeplugMemory::readImage(radio), written);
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
    const VirtualCP image = CodeplugMemory::readImage(vhf);
    EXPECT_EQ(image.maxCodes, 122u);          // byte 5 with bit 7 masked (older firmware)
    EXPECT_EQ(image.disable_repeater_feature, 0); // set in memory, cleared for model digit 4
    EXPECT_EQ(image.maxChannels, 3);
    EXPECT_EQ(image.max_valid_freqs, 4);
    EXPECT_EQ(decodeFrequency(image.frequencies[3], image.synth_base_int_part), 155000000u);
    for (quint16 w : image.customCodes)
        EXPECT_EQ(w, 65535);

    const RadioIdentity id = CodeplugMemory::identify(vhf);
    EXPECT_EQ(id.maxCodes, 122);
    EXPECT_EQ(id.codeplugVersion, 2);
    EXPECT_EQ(id.model[3], 4);
    EXPECT_EQ(id.frequencyCount, 4);
    EXPECT_EQ(id.cloneClass, 3);

    const VirtualCP codes122 = CodeplugMemory::readImage(loadFixture(QStringLiteral("data/uhf122.radio")));
    EXPECT_EQ(codes122.maxCodes, 122u); // D70 reads byte 18
    for (quint16 w : codes122.customCodes)
        EXPECT_EQ(w, 65535); // the memory holds 0x1111 there

    const VirtualCP rep = CodeplugMemory::readImage(loadFixture(QStringLiteral("data/repeater.radio")));
    EXPECT_EQ(rep.maxCodes, 213u);
    EXPECT_EQ(rep.customCodes[5], 1500);
    EXPECT_EQ(rep.customCodes[6], 65535);
}

TEST(CodeplugMemory, WriteSetsTheCompanderMarkerAndReencodesFrequencies)
{
    RadioFile radio = loadFixture(QStringLiteral("data/vhf3.radio"));
    VirtualCP image = CodeplugMemory::readImage(radio);
    EXPECT_EQ(radio.memory.read(address::CompanderMarker, 1), "/");
    image.frequencies[3].R = 3; // as a radio may hold it; the write always encodes with R = 7
    encodeFrequency(image.frequencies[3], 151000000.0, image.synth_base_int_part);
    CodeplugMemory::writeImage(image, radio);
    EXPECT_EQ(radio.memory.read(address::CompanderMarker, 1), "o"); // entry 2 has mode 3
    const VirtualCP back = CodeplugMemory::readImage(radio);
    EXPECT_EQ(back.frequencies[3].R, 7);
    EXPECT_EQ(decodeFrequency(back.frequencies[3], back.synth_base_int_part), 151000000u);
}
