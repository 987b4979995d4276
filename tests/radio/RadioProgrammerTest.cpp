/*
 * Runs the radio programming engine against a simulated radio and judges it by the reports it
 * makes, the frames the radio received and the memory left behind. Each test builds a Rig, which
 * loads a radio file and records the reports; write tests first read an image through the same
 * engine, change it if needed and write it back. Time is taken from the simulated radio's own
 * clock, so long waits cost little real time. The last test moves the work to a worker thread and
 * needs an event loop and the cable lock.
 */
#include "TestSupport.h"

#include "radio/LinkFrame.h"
#include "radio/NamedLock.h"
#include "radio/RadioProgrammer.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace kivo;

namespace {

using Reports = std::vector<TransferStatus>;
// Short names for the report kinds, so that expected lists read as pairs. With P the second number
// is a percentage; with Warn it is the radio's fault code.
constexpr int P = TransferStatus::ProgressReport;
constexpr int Done = TransferStatus::DoneReport;
constexpr int Fail = TransferStatus::FailureReport;
constexpr int Warn = TransferStatus::WarningReport;

// Both fixture paths are relative, so the tests have to run with this test folder as the working
// directory.
QString codeplugFixture(const QString& name) { return QStringLiteral("../codeplug/data/") + name; }
QString radioFixture(const QString& name) { return QStringLiteral("data/") + name; }

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Builds an expected report list: one progress report for each point, then the closing report.
// progress({100}) gives {P, 100}, {Done, 0}; pass another last report for a run that fails.
Reports progress(std::initializer_list<int> points, TransferStatus last = {Done, 0})
{
    Reports r;
    for (int p : points)
        r.push_back({P, p});
    r.push_back(last);
    return r;
}

// A simulated radio, the engine on it and what the engine reported, with the number of frames the
// radio had received at each report.
struct Rig {
    // The reporter captures this, so a Rig must stay where it was built. It gets no context
    // object, and it counts the frames inside the call, which ties each report to the frame that
    // came just before it.
    explicit Rig(const QString& file, SimulatedRadio::Faults faults = {})
    {
        QString error;
        EXPECT_TRUE(radio->load(file, &error)) << error.toStdString();
        radio->setFaults(faults);
        programmer.setReporter(nullptr, [this](TransferStatus s) {
            reports.push_back(s);
            framesAtReport.push_back(int(radio->frames().size()));
        });
    }
    // The frames of one command, in the order sent.
    QList<QByteArray> framesOf(quint8 command) const
    {
        // The command is the second byte of a frame, in short and long frames alike.
        QList<QByteArray> list;
        for (const QByteArray& f : radio->frames())
            if (quint8(f[1]) == command)
                list << f;
        return list;
    }
    // The bytes written to [from, to) by WriteBlock frames.
    int bytesWritten(quint32 from, quint32 to) const
    {
        // The start address is in bytes 4 to 6, high byte first: 01 00 00 means 0x10000. Eight
        // bytes of a frame are not data, so a frame of 20 bytes counts as 12. A block is counted
        // whole or not at all, by its start address only.
        int n = 0;
        for (const QByteArray& f : framesOf(0x17)) {
            const quint32 a = (quint32(quint8(f[4])) << 16) | (quint32(quint8(f[5])) << 8) | quint8(f[6]);
            if (a >= from && a < to)
                n += int(f.size()) - 8;
        }
        return n;
    }
    bool sent(const QByteArray& frame) const { return radio->frames().contains(frame); }
    // Reads the radio and then forgets the frames and reports of that read, so that what a test
    // checks afterwards belongs to the write alone. It returns a value, so it can only use EXPECT,
    // not ASSERT.
    VirtualCP readImage()
    {
        VirtualCP image;
        EXPECT_TRUE(programmer.readRadio(image));
        radio->clearFrames();
        reports.clear();
        framesAtReport.clear();
        return image;
    }

    // Must stand before programmer, whose initialiser copies this pointer. Every transport the
    // engine asks for is then on the same radio that the test inspects.
    std::shared_ptr<SimulatedRadio> radio = std::make_shared<SimulatedRadio>();
    RadioProgrammer programmer{[r = radio] { return std::make_unique<SimTransport>(r); }};
    Reports reports;
    std::vector<int> framesAtReport;
};

RadioFile loadFile(const QString& path)
{
    RadioFile file;
    EXPECT_TRUE(file.load(path));
    return file;
}

// The three control frames differ only in their second data byte: 03, 04 and 00. The write tests
// look for the first in a write of any length, the second only with a patch and the third only
// after the compander marker.
const QByteArray control3100 = LinkFrame::longFrame(0x38, hex("1F 03 00 00"));
const QByteArray control3140 = LinkFrame::longFrame(0x38, hex("1F 04 00 00"));
const QByteArray control3100end = LinkFrame::longFrame(0x38, hex("1F 00 00 00"));

} // namespace

// Reads each model over the link and decodes the same file offline; both ways must agree. The
// identity is checked in the same manner, with its own, shorter list of progress points.
TEST(RadioProgrammerRead, EveryModelReadsAsTheOfflineSequenceDecodes)
{
    for (const QString name : {"uhf19.radio", "vhf3.radio", "uhf122.radio", "repeater.radio"}) {
        Rig rig(codeplugFixture(name));
        VirtualCP image;
        ASSERT_TRUE(rig.programmer.readRadio(image)) << name.toStdString();
        EXPECT_EQ(rig.reports, progress({10, 20, 30, 40, 50, 60, 70, 80, 100})) << name.toStdString();
        const RadioFile file = loadFile(codeplugFixture(name));
        const VirtualCP offline = CodeplugMemory::readImage(file);
        // What a write of either image leaves in the memory shows every field the write carries.
        RadioFile a = file, b = file;
        // Both images go into copies of the same file, so bytes that a write leaves alone are
        // equal from the start and any difference comes from the images.
        CodeplugMemory::writeImage(image, a);
        CodeplugMemory::writeImage(offline, b);
        EXPECT_TRUE(a.memory == b.memory) << name.toStdString();
        EXPECT_EQ(QByteArray(image.serial, 10), QByteArray(offline.serial, 10));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.model), 8),
                  QByteArray(reinterpret_cast<const char*>(offline.model), 8));
        EXPECT_EQ(image.maxCodes, offline.maxCodes);
        EXPECT_EQ(image.start_freq, offline.start_freq);
        EXPECT_EQ(image.disable_repeater_feature, offline.disable_repeater_feature);
        EXPECT_EQ(image.serial_clone_compatibility, offline.serial_clone_compatibility);
        EXPECT_EQ(image.firmware_revision, offline.firmware_revision);

        // The reports pile up in one list, so those of the read have to go before identify runs.
        rig.reports.clear();
        RadioIdentity identity;
        ASSERT_TRUE(rig.programmer.identify(identity));
        EXPECT_EQ(rig.reports, progress({20, 40, 60, 80, 100}));
        const RadioIdentity expected = CodeplugMemory::identify(file);
        // Compares the whole structure byte by byte, so a field added to RadioIdentity is covered
        // without a change here.
        EXPECT_EQ(0, std::memcmp(&identity, &expected, sizeof identity)) << name.toStdString();
    }
}

// The warning is the only report: no progress comes before it and no failure after it. The single
// frame shows that the engine stopped after the first answer.
TEST(RadioProgrammerRead, FaultCodeEightWarnsBeforeAnyMemoryIsRead)
{
    Rig rig(codeplugFixture("uhf19.radio"));
    rig.radio->setFaultCode(8);
    VirtualCP image;
    EXPECT_FALSE(rig.programmer.readRadio(image));
    EXPECT_EQ(rig.reports, (Reports{{Warn, 8}}));
    EXPECT_EQ(rig.radio->frames(), (QList<QByteArray>{hex("F2 23 09 E1")}));
}

// With a frequency count of zero the read gets as far as 70 and then fails with 0, not with the -1
// that the link faults give.
TEST(RadioProgrammerRead, NoFrequencyEntriesFailsWithZero)
{
    Rig rig(codeplugFixture("uhf19.radio"));
    rig.radio->setMemory(address::FrequencyCount, QByteArray(1, '\0'));
    VirtualCP image;
    EXPECT_FALSE(rig.programmer.readRadio(image));
    EXPECT_EQ(rig.reports, progress({10, 20, 30, 40, 50, 60, 70}, {Fail, 0}));
}

// The pairs sit on both sides of the two limits: 122 to 123 and 213 to 214 codes each add 12
// bytes, from 386 to 398 to 410.
TEST(RadioProgrammerWrite, WriteLengthFollowsMaxCodes)
{
    for (const auto& [maxCodes, length] : std::vector<std::pair<quint32, int>>{{122, 386}, {123, 398}, {213, 398}, {214, 410}}) {
        Rig rig(codeplugFixture("uhf19.radio"));
        VirtualCP image = rig.readImage();
        // Only the image is changed, not the radio, so the length has to follow the image.
        image.maxCodes = maxCodes;
        ASSERT_TRUE(rig.programmer.writeRadio(image));
        EXPECT_EQ(rig.bytesWritten(0x10000, 0x10800), length) << maxCodes;
        // The settings read first covers the same length.
        int readLength = 0;
        // A read frame carries its length in byte 4 and the address after it, unlike a write
        // frame, where the address starts at byte 4. The test on bytes 5 and 6 picks 0x10000 to
        // 0x107FF, the same range as above.
        for (const QByteArray& f : rig.framesOf(0x11))
            if (quint8(f[5]) == 0x01 && quint8(f[6]) < 0x08)
                readLength += quint8(f[4]);
        EXPECT_EQ(readLength, length) << maxCodes;
        EXPECT_TRUE(rig.sent(control3100));
    }
}

// Checks which firmware and model get the patch step and which table goes with it. The step has a
// part that is done for every patched radio and a table that only some models need.
TEST(RadioProgrammerWrite, PatchStepAndTableChoice)
{
    QByteArray tableA(reinterpret_cast<const char*>(RadioProgrammer::PatchTableA), 196);
    QByteArray tableB = tableA;
    // The two tables differ in this one byte, 0x43 against 0x33. The check below makes sure the
    // change really makes a second table.
    tableB[89] = 0x33;
    EXPECT_EQ(quint8(tableA[89]), 0x43);
    struct Case {
        const char* firmware;
        char band, type;
        quint8 digit;
        bool patched;
        QByteArray table; // empty: none
        bool alreadyThere;
    };
    // Revision 7, type D and digit 3 each rule the patch out. Among the patched ones, U with 4
    // takes table B and V with 5 takes table A; V with 4 and U with 5 get the patch without a
    // table. The last case starts with the table already in the radio.
    const std::vector<Case> cases = {
        {"R17", 'U', 'R', 4, false, {}, false},    {"R16", 'U', 'R', 4, true, tableB, false},
        {"R16", 'V', 'R', 5, true, tableA, false}, {"R16", 'V', 'R', 4, true, {}, false},
        {"R16", 'U', 'R', 5, true, {}, false},     {"R16", 'U', 'D', 4, false, {}, false},
        {"R16", 'U', 'R', 3, false, {}, false},    {"R16", 'U', 'R', 4, true, tableB, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.firmware) + c.band + c.type + char('0' + c.digit)
            + (c.alreadyThere ? " (area already patched)" : "");
        Rig rig(codeplugFixture("uhf19.radio"));
        VirtualCP image = rig.readImage();
        // The firmware text is split by character: "R16" gives phase R, version 1, revision 6. The
        // digit in model[3] is a number, 4 and not '4'.
        image.firmware_phase = c.firmware[0];
        image.firmware_version = c.firmware[1];
        image.firmware_revision = c.firmware[2];
        image.model[1] = quint8(c.band);
        image.model[2] = quint8(c.type);
        image.model[3] = c.digit;
        rig.radio->setMemory(address::PatchLimitByte, QByteArray(1, char(0xC5)));
        // A filling of 0x11 differs from both tables, so a table that was written can be told from
        // an area left alone.
        const QByteArray before = c.alreadyThere ? c.table : QByteArray(196, '\x11');
        rig.radio->setMemory(address::PatchArea, before);
        rig.radio->setMemory(address::PatchWord, hex("AB CD"));
        ASSERT_TRUE(rig.programmer.writeRadio(image)) << name;
        EXPECT_EQ(rig.sent(control3140), c.patched) << name;
        // The patch clears the top bit and keeps the rest: 0xC5 becomes 0x45.
        EXPECT_EQ(rig.radio->memory(address::PatchLimitByte, 1), QByteArray(1, char(c.patched ? 0x45 : 0xC5))) << name;
        EXPECT_EQ(rig.radio->memory(address::PatchWord, 2), c.patched ? hex("00 00") : hex("AB CD")) << name;
        // Asks for 0x20 bytes at 0x010C9C. The engine reads the area whenever a table applies,
        // also when it turns out to need no writing.
        const bool readArea = rig.sent(LinkFrame::longFrame(0x11, hex("20 01 0C 9C")));
        EXPECT_EQ(readArea, !c.table.isEmpty()) << name;
        EXPECT_EQ(rig.radio->memory(address::PatchArea, 196), c.table.isEmpty() ? before : c.table) << name;
        // Either the whole table is written or nothing: an area that already holds it gets 0
        // bytes.
        EXPECT_EQ(rig.bytesWritten(address::PatchArea, address::PatchArea + 196),
                  !c.table.isEmpty() && !c.alreadyThere ? 196 : 0)
            << name;
    }
}

TEST(RadioProgrammerWrite, ProgressPointsFollowTheEntries)
{
    Rig rig(radioFixture("write.radio"));
    VirtualCP image = rig.readImage();
    // The expected points below hold for this number of entries, so a changed fixture has to stop
    // the test here.
    ASSERT_EQ(image.max_valid_freqs, 5);
    ASSERT_TRUE(rig.programmer.writeRadio(image));
    EXPECT_EQ(rig.reports, progress({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // Frames sent when 40, 50 and 60 came: each just after entry 1, 2 and 3.
    const auto frames = rig.radio->frames();
    // Finds the last frame the radio had when a report came, counting reports from 0, so 3 is the
    // report of 40. If that frame is a 0x9A command with 04 as its first data byte, the next byte
    // is the entry number; any other frame gives -1.
    const auto entryAt = [&](int report) {
        const QByteArray last = frames[rig.framesAtReport[size_t(report)] - 1];
        return quint8(last[1]) == 0x9A && quint8(last[4]) == 0x04 ? int(quint8(last[5])) : -1;
    };
    EXPECT_EQ(entryAt(3), 1);
    EXPECT_EQ(entryAt(4), 2);
    EXPECT_EQ(entryAt(5), 3);
}

TEST(RadioProgrammerWrite, CompanderMarkerOnlyWithModeThree)
{
    for (const bool mode3 : {false, true}) {
        Rig rig(radioFixture("write.radio"));
        VirtualCP image = rig.readImage();
        // Every entry gets mode 1 first, so that no mode 3 from the fixture can set the marker.
        for (auto& e : image.frequencies)
            e.compander_lle_mode = 1;
        // A single entry with mode 3, here the fifth, is enough.
        if (mode3)
            image.frequencies[4].compander_lle_mode = 3;
        ASSERT_TRUE(rig.programmer.writeRadio(image));
        EXPECT_TRUE(rig.sent(LinkFrame::longFrame(0x11, hex("01 01 0C 8E"))));
        // The radio starts with '/' (0x2F) and mode 3 turns it into 'o' (0x6F), which sets the bit
        // 0x40. The marker is read in both cases but written only when it has to change.
        EXPECT_EQ(rig.radio->memory(address::CompanderMarker, 1), QByteArray(mode3 ? "o" : "/"));
        EXPECT_EQ(rig.bytesWritten(address::CompanderMarker, address::CompanderMarker + 1), mode3 ? 1 : 0);
        // The control frame that follows the marker is the last before the commit.
        const auto frames = rig.radio->frames();
        EXPECT_EQ(frames[frames.size() - 2] == control3100end, mode3);
    }
}

TEST(RadioProgrammerWrite, WholeWriteMatchesTheTranscript)
{
    Rig rig(radioFixture("write.radio"));
    const VirtualCP image = rig.readImage();
    ASSERT_TRUE(rig.programmer.writeRadio(image));
    QList<QByteArray> expected;
    QFile transcript(radioFixture("write.transcript"));
    ASSERT_TRUE(transcript.open(QIODevice::ReadOnly | QIODevice::Text));
    // Blank lines and lines that start with '#' are skipped, and a remark after the bytes is cut
    // off before decoding.
    while (!transcript.atEnd()) {
        const QByteArray line = transcript.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            expected << QByteArray::fromHex(line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#')).replace(' ', ""));
    }
    const auto frames = rig.radio->frames();
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(frames.size(), expected.size());
    for (int i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].toHex(' ').toUpper(), expected[i].toHex(' ').toUpper()) << "frame " << i;
}

TEST(RadioProgrammerReset, ResetAndFactoryResetWaitForTheRestart)
{
    Rig rig(codeplugFixture("uhf19.radio"));
    qint64 start = rig.radio->nowUs();
    EXPECT_TRUE(rig.programmer.resetRadio());
    EXPECT_EQ(rig.reports, progress({100}));
    // The radio's clock counts microseconds, so this is at least two seconds of simulated time.
    EXPECT_GE(rig.radio->nowUs() - start, 2000000);
    EXPECT_EQ(rig.radio->frames(), (QList<QByteArray>{hex("FF 10 00 01 EF")}));

    rig.reports.clear();
    rig.radio->clearFrames();
    start = rig.radio->nowUs();
    EXPECT_TRUE(rig.programmer.factoryReset());
    EXPECT_EQ(rig.reports, progress({100}));
    EXPECT_GE(rig.radio->nowUs() - start, 2000000);
    EXPECT_EQ(rig.radio->frames(), (QList<QByteArray>{LinkFrame::longFrame(0x38, hex("1F 03 01 00"))}));

    rig.reports.clear();
    EXPECT_TRUE(rig.programmer.prepare());
    // Preparing ends with the done report alone, without a progress point.
    EXPECT_EQ(rig.reports, (Reports{{Done, 0}}));
}

TEST(RadioProgrammerFaults, EveryFaultEndsWithItsReportInTime)
{
    struct Case {
        const char* options;
        bool write;
        // These must also be the only reports that are not progress; the count below refuses an
        // extra one earlier in the list.
        Reports tail;       // the last reports
        bool done;
        qint64 boundMs;     // on the line's clock
    };
    // A pulled cable ends in two failure reports, the other link failures in one.
    const auto failure = Reports{{Fail, -1}};
    const auto failureAndClose = Reports{{Fail, -1}, {Fail, -1}};
    // A fault that hits one byte or one answer is overcome and the transfer still ends well, even
    // with an answer three seconds late. A fault that stays ends in failure. With every answer 60
    // seconds late the engine has to give up within 2 * (2400 + 240) + 100 = 5380 ms.
    const std::vector<Case> cases = {
        {"drop-byte=2", false, {{Done, 0}}, true, 1000},
        {"change-byte=30", false, {{Done, 0}}, true, 1000},
        {"bad-checksum=0", false, {{Done, 0}}, true, 1000},
        {"delay-answer=0:3000", false, {{Done, 0}}, true, 3500},
        {"delay-answer=all:60000", false, failure, false, 2 * (20 * 120 + 2 * 120) + 100},
        {"bad-checksum=all", false, failure, false, 1000},
        {"pull-after=100", false, failureAndClose, false, 1000},
        {"pull-after=100", true, failureAndClose, false, 1000},
        {"refuse-writes", true, failure, false, 1000},
        {"fault-code=8", false, {{Warn, 8}}, false, 1000},
        {"fault-code=8", true, {{Warn, 8}}, false, 1000},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.options) + (c.write ? " (write)" : " (read)");
        SimulatedRadio::Faults faults;
        ASSERT_TRUE(SimulatedRadio::Faults::parse(QString::fromLatin1(c.options).split(','), faults, nullptr));
        Rig rig(radioFixture("write.radio"));
        VirtualCP image = c.write ? rig.readImage() : VirtualCP();
        // The faults come after the image was read, since the read would otherwise meet them
        // before the write under test.
        rig.radio->setFaults(faults);
        QElapsedTimer wall;
        wall.start();
        const qint64 start = rig.radio->nowUs();
        const bool ok = c.write ? rig.programmer.writeRadio(image) : rig.programmer.readRadio(image);
        const qint64 tookMs = (rig.radio->nowUs() - start) / 1000;
        EXPECT_EQ(ok, c.done) << name;
        // Without enough reports the iterator below would point before the start of the list.
        ASSERT_GE(rig.reports.size(), c.tail.size()) << name;
        EXPECT_EQ(Reports(rig.reports.end() - c.tail.size(), rig.reports.end()), c.tail) << name;
        EXPECT_EQ(std::count_if(rig.reports.begin(), rig.reports.end(), [](auto s) { return s.kind != P; }),
                  qint64(c.tail.size()))
            << name;
        EXPECT_LE(tookMs, c.boundMs) << name;
        // Real time, unlike the bound above: simulated waits must not turn into real ones.
        EXPECT_LT(wall.elapsed(), 5000) << name;
    }
}

TEST(RadioProgrammerThreads, WorkerHoldsCableLockAndReportsThroughTheEventLoop)
{
    // The process number keeps test runs that go on at the same time apart. The usual prefix is
    // put back at the end.
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix() + QByteArray("test-engine-") + QByteArray::number(getpid()) + '-');
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0};
    QCoreApplication app(argc, argv);
    Rig rig(codeplugFixture("uhf19.radio"));
    const std::thread::id mainThread = std::this_thread::get_id();
    Reports received;
    bool onMainThread = true;
    QObject window;
    // Replaces the reporter set by the Rig. With window as the context the calls have to arrive on
    // its thread, the main one; onMainThread stays false once a single call came from elsewhere.
    rig.programmer.setReporter(&window, [&](TransferStatus s) {
        received.push_back(s);
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        if (s.kind == Done)
            app.quit();
    });
    RadioIdentity identity;
    {
        // While another holder has CableLock the worker waits before touching the cable.
        NamedLock held(QString::fromLatin1(NamedLock::CableLock));
        ASSERT_TRUE(held.tryLock());
        rig.programmer.startWorker([&](RadioProgrammer& p) { p.identify(identity); });
        // Gives the worker time to reach the lock. It must count as busy while it waits, though no
        // frame has been sent. The lock is released at the end of this block, before the event
        // loop starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(rig.radio->frames().isEmpty());
        EXPECT_TRUE(rig.programmer.busy());
    }
    // Ends the loop if no done report comes, so that a failure shows as a failed check and not as
    // a test that hangs.
    QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    app.exec();
    // The worker fills identity by reference, so it has to be finished before identity is read
    // below.
    EXPECT_TRUE(rig.programmer.wait(1000));
    EXPECT_EQ(received, progress({20, 40, 60, 80, 100}));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(identity.firmwareRevision, '7');
    qputenv("KIVOCPS_IPC_PREFIX", test::launcherIpcPrefix());
}
