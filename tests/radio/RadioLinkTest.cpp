/*
 * Checks RadioLink, the layer that turns calls into frames and parses the answers. SimLink puts it
 * on a simulated radio, whose received frames and memory can be inspected, while scriptLink feeds
 * it prepared answer bytes to reach parser cases a well-behaved radio would not produce. The tests
 * fix the frame layout, the single repeat after a bad or absent answer, the split of memory access
 * into chunks of 32, and the time spent on silence.
 */
#include "ScriptTransport.h"

#include "radio/LinkFrame.h"
#include "radio/RadioLink.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

struct SimLink {
    // Memory from 0x10000 to 0x103FF gets a pattern in which neighbouring bytes differ and which
    // repeats only after 256 bytes, so a chunk taken from a wrong offset shows up. Index 0 gives
    // 3, 1 gives 10, and 37 gives 262, stored as 6. Frames are cleared after the open so that
    // tests count only their own.
    explicit SimLink(SimulatedRadio::Faults faults = {})
    {
        QByteArray pattern(0x400, 0);
        for (int i = 0; i < pattern.size(); ++i)
            pattern[i] = char(i * 7 + 3);
        radio->setMemory(0x10000, pattern);
        radio->setFaults(faults);
        link = std::make_unique<RadioLink>(std::make_unique<SimTransport>(radio));
        EXPECT_TRUE(link->open(0));
        radio->clearFrames();
    }
    std::shared_ptr<SimulatedRadio> radio = std::make_shared<SimulatedRadio>();
    std::unique_ptr<RadioLink> link;
};

std::unique_ptr<RadioLink> scriptLink(QList<QByteArray> answers, QList<QByteArray>* written = nullptr)
{
    auto transport = std::make_unique<test::ScriptTransport>(std::move(answers));
    // Set before the transport is moved into the link. The pointer is not owned, so the list must
    // outlive the link.
    transport->written = written;
    auto link = std::make_unique<RadioLink>(std::move(transport));
    EXPECT_TRUE(link->open(0));
    return link;
}

} // namespace

TEST(LinkFrames, RequestsGoOutAsTheRadioExpects)
{
    SimLink s;
    quint8 data[8];
    s.link->prepareRadio(data, 8);
    s.link->queryStatus(data, 8);
    s.link->queryFirmware(data, 8);
    s.link->resetRadio();
    quint8 chunk[32];
    s.link->readMemory(0x010000, 32, chunk);
    const quint8 entry[6] = {1, 2, 3, 4, 5, 6};
    s.link->writeFrequencyEntry(7, entry);
    s.link->commitFrequencyTable(5, 1);
    s.link->controlRadio(31, 3, 0);
    // The last byte is the inverted low byte of the sum of those before it: F2 + 22 + 16 = 12A,
    // and FF - 2A = D5. A short frame starts with F0 plus the count of command and payload bytes;
    // a long one starts with FF and carries that count in two bytes after the command. The list
    // also proves that no request was repeated.
    const QList<QByteArray> expected = {hex("F2 22 16 D5"), hex("F2 23 09 E1"), hex("F2 23 03 E7"),
                                        hex("FF 10 00 01 EF"), hex("FF 11 00 05 20 01 00 00 C9"),
                                        LinkFrame::longFrame(0x9A, hex("04 07 01 02 03 04 05 06")),
                                        LinkFrame::shortFrame(0x9A, hex("05 05 01")),
                                        LinkFrame::longFrame(0x38, hex("1F 03 00 00"))};
    EXPECT_EQ(s.radio->frames(), expected);
    // The list above builds some frames with LinkFrame itself, so this literal pins down the
    // helper.
    EXPECT_EQ(LinkFrame::shortFrame(0x9A, hex("05 05 01")), hex("F4 9A 05 05 01 66"));
}

TEST(LinkAnswers, ParserCasesOnAOneByteRead)
{
    // framesSent is 2 where the link repeated its request. error is what errorCode() holds
    // afterwards, and it can be nonzero after a success.
    struct Case {
        const char* name;
        QList<QByteArray> answers;
        int result;
        int error;
        int framesSent;
    };
    // 50 is the acknowledge and is left out of the checksum. Length 5 covers the answer's command
    // byte, three address bytes and the one data byte AB.
    const QByteArray good = hex("50 FF 80 00 05 01 00 00 AB CF");
    // A bad checksum is cured by one repeat, yet -11 stays readable. An answer with a valid
    // address and no data fails at once, without a repeat. The address cut short has a correct
    // checksum and is still rejected, because length 2 leaves room for only one of the three
    // address bytes.
    const QList<Case> cases = {
        {"example answer", {good}, 1, 0, 1},
        {"wrong checksum, then retried", {hex("50 FF 80 00 05 01 00 00 AB CE"), good}, 1, -11, 2},
        {"wrong checksum twice", {hex("50 FF 80 00 05 01 00 00 AB CE"), hex("50 FF 80 00 05 01 00 00 AB CE")}, -1, -11, 2},
        {"junk before the frame start", {hex("50 00 13 7E 41 FF 80 00 05 01 00 00 AB CF")}, 1, 0, 1},
        {"no acknowledge", {hex("51 FF 80 00 05 01 00 00 AB CF"), hex("00")}, -1, -10, 2},
        {"address answer without data", {hex("50 FF 80 00 04 01 00 00 7B")}, -1, 0, 1},
        {"longer than any answer", {hex("50 FF 80 FF FF 01"), hex("50 FF 80 FF FF 01")}, -1, -11, 2},
        {"address cut short", {hex("50 FF 80 00 02 01 7D"), hex("50 FF 80 00 02 01 7D")}, -1, -11, 2},
        {"silence", {}, -1, 0, 2},
    };
    for (const Case& c : cases) {
        // Declared before the link, which keeps a pointer to it and must be destroyed first.
        QList<QByteArray> written;
        auto link = scriptLink(c.answers, &written);
        quint8 byte = 0;
        EXPECT_EQ(link->readMemory(0x10000, 1, &byte), c.result) << c.name;
        EXPECT_EQ(link->errorCode(), c.error) << c.name;
        EXPECT_EQ(written.size(), c.framesSent) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(byte, 0xAB) << c.name;
        }
    }
}

TEST(LinkAnswers, EmptyAndShortFormsAreComplete)
{
    quint8 data[8] = {};
    // Length 0: the checksum follows the length at once.
    EXPECT_EQ(scriptLink({hex("50 FF B8 00 00 48")})->controlRadio(31, 3, 0, data, 8), 0);
    // A short form with n = 1 carries no data.
    EXPECT_EQ(scriptLink({hex("50 F1 A2 6C")})->prepareRadio(data, 8), 0);
    // A long form of length 1 carries no data either.
    EXPECT_EQ(scriptLink({hex("50 FF A2 00 01 5D")})->prepareRadio(data, 8), 0);
    // F5 counts five bytes including the command A3, so four bytes of data are returned.
    EXPECT_EQ(scriptLink({hex("50 F5 A3 03 52 31 37 AA")})->queryFirmware(data, 8), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(data), 4), hex("03 52 31 37"));
    // Only the acknowledge answers a reset.
    EXPECT_EQ(scriptLink({hex("50")})->resetRadio(), 1);
    // 4F is no acknowledge. Two are scripted because the reset is sent twice before it fails.
    EXPECT_EQ(scriptLink({hex("4F"), hex("4F")})->resetRadio(), -1);
}

TEST(LinkMemory, ChunksOf32FollowTheAnsweredAddress)
{
    SimLink s;
    QByteArray read(410, 0);
    ASSERT_EQ(s.link->readMemory(0x10000, 410, reinterpret_cast<quint8*>(read.data())), 410);
    EXPECT_EQ(read, s.radio->memory(0x10000, 410));
    const auto frames = s.radio->frames();
    // 410 bytes are 12 chunks of 32 and a last one of 26, requested as 1A at 0x10000 + 384 =
    // 0x10180.
    ASSERT_EQ(frames.size(), 13);
    EXPECT_EQ(frames[12], LinkFrame::longFrame(0x11, hex("1A 01 01 80")));

    const QByteArray data = QByteArray(40, '\x5C');
    s.radio->clearFrames();
    // A write returns 0 on success, unlike a read, which returns the number of bytes. The 40 bytes
    // go out as 32 and 8.
    EXPECT_EQ(s.link->writeMemory(0x10C9C, 40, reinterpret_cast<const quint8*>(data.constData())), 0);
    EXPECT_EQ(s.radio->memory(0x10C9C, 40), data);
    EXPECT_EQ(s.radio->frames().size(), 2);
}

TEST(LinkMemory, LengthZeroSendsNothing)
{
    SimLink s;
    quint8 byte = 0;
    EXPECT_EQ(s.link->readMemory(0x10000, 0, &byte), 0);
    EXPECT_EQ(s.link->writeMemory(0x10000, 0, &byte), 0);
    EXPECT_TRUE(s.radio->frames().isEmpty());
    EXPECT_EQ(s.radio->wireBytes(), 0);
}

TEST(LinkMemory, RefusedWriteIsNotRetried)
{
    SimulatedRadio::Faults faults;
    faults.refuseWrites = true;
    SimLink s(faults);
    s.radio->setMemory(0x20466, hex("AB CD"));
    const quint8 data[2] = {0, 0};
    EXPECT_EQ(s.link->writeMemory(0x20466, 2, data), -1);
    EXPECT_EQ(s.link->errorCode(), RadioLink::WriteRefused);
    EXPECT_EQ(s.link->errorFlag(), 1);
    // A refusal is a complete answer, so sending the same frame again is not attempted, unlike
    // after a damaged answer.
    EXPECT_EQ(s.radio->frames().size(), 1);
    EXPECT_EQ(s.radio->memory(0x20466, 2), hex("AB CD"));
}

TEST(LinkMemory, DroppedWriteIsAnsweredButNotStored)
{
    QString error;
    SimulatedRadio::Faults faults;
    for (const char* bad : {"drop-write=0", "drop-write=-1", "drop-write=x", "drop-write"})
        EXPECT_FALSE(SimulatedRadio::Faults::parse({QString::fromLatin1(bad)}, faults, &error)) << bad;
    ASSERT_TRUE(SimulatedRadio::Faults::parse({QStringLiteral("drop-write=2")}, faults, &error)) << error.toStdString();
    SimLink s(faults);
    const QByteArray old = s.radio->memory(0x10000, 128);
    const QByteArray data(96, '\x5C');
    // Three frames of 32: the second is acknowledged like the others and leaves the old bytes.
    EXPECT_EQ(s.link->writeMemory(0x10000, 96, reinterpret_cast<const quint8*>(data.constData())), 0);
    // The link cannot notice the loss, since every frame was acknowledged; only reading the memory
    // back shows it.
    EXPECT_EQ(s.link->errorFlag(), 0);
    EXPECT_EQ(s.radio->frames().size(), 3);
    EXPECT_EQ(s.radio->memory(0x10000, 32), data.left(32));
    EXPECT_EQ(s.radio->memory(0x10020, 32), old.mid(32, 32));
    EXPECT_EQ(s.radio->memory(0x10040, 32), data.left(32));

    // Later writes, also to the same place, are stored.
    EXPECT_EQ(s.link->writeMemory(0x10020, 32, reinterpret_cast<const quint8*>(data.constData())), 0);
    EXPECT_EQ(s.radio->memory(0x10000, 96), data);
}

TEST(LinkMemory, AClosedOrFailedCableSendsNothing)
{
    SimulatedRadio::Faults faults;
    // A read request has 9 bytes: start, command, two length bytes, four payload bytes and the
    // checksum.
    faults.pullCableAfter = 9; // exactly one frame gets through
    SimLink s(faults);
    quint8 chunk[32];
    EXPECT_EQ(s.link->readMemory(0x10000, 64, chunk), -1);
    EXPECT_NE(s.link->cable().status(), 0);
    const qint64 before = s.radio->wireBytes();
    EXPECT_EQ(s.link->queryStatus(chunk, 8), -1);
    // Once the cable has failed, later requests must return -1 without putting a byte on the line.
    EXPECT_EQ(s.radio->wireBytes(), before);

    RadioLink closed(std::make_unique<SimTransport>(std::make_shared<SimulatedRadio>()));
    EXPECT_EQ(closed.readMemory(0x10000, 1, chunk), -1);
}

TEST(LinkOpen, ACableOpenedOnTheSecondTryIsUsable)
{
    // The first open fails, as when the device is busy for a moment.
    struct SlowCable : test::ScriptTransport {
        using ScriptTransport::ScriptTransport;
        int opens = 0;
        int open(int) override { return ++opens == 1 ? TransportDeviceNotFound : TransportOk; }
    };
    auto transport = std::make_unique<SlowCable>(QList<QByteArray>{hex("50 F2 A2 16 55")});
    // The link owns the transport after the move; this plain pointer is valid only as long as the
    // link lives.
    SlowCable* cable = transport.get();
    RadioLink link(std::move(transport));
    ASSERT_TRUE(link.open(0));
    EXPECT_EQ(cable->opens, 2);
    // The error of the first attempt must not linger, because a link whose cable reports a failure
    // sends nothing.
    EXPECT_EQ(link.cable().status(), TransportOk);
    quint8 data[4] = {};
    EXPECT_EQ(link.prepareRadio(data, 4), 1);
}

TEST(LinkTiming, SilenceEndsWithinTheAnswerPatience)
{
    // 20 reads of 120 ms wait for an answer to begin; a frame is exchanged twice.
    SimulatedRadio::Faults faults;
    faults.delayAnswer = -2;
    faults.delayMs = 60000;
    SimLink s(faults);
    quint8 data[8];
    const qint64 start = s.radio->nowUs();
    EXPECT_EQ(s.link->queryStatus(data, 8), -1);
    const qint64 elapsedMs = (s.radio->nowUs() - start) / 1000;
    // Two exchanges of 20 reads give at least 4800 ms. The upper limit allows two more reads for
    // each exchange, 5280 ms in all, far below the 60 seconds the answer is delayed. Time is taken
    // from the radio's clock.
    EXPECT_GE(elapsedMs, 2 * 20 * 120);
    EXPECT_LE(elapsedMs, 2 * (20 * 120 + 2 * 120));
}
