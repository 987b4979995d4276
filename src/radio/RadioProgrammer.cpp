/*
 * Runs complete operations on the radio, such as identifying, reading, writing, dumping and
 * resetting, as ordered steps over a link made anew for each. startWorker takes the cable lock and
 * calls the job on the worker thread; the job calls an operation, which opens a Run and goes on
 * step by step. A failing Run step reports, closes the cable and returns false, so the operation
 * only has to return. Results leave through report, to the reporter directly or through its
 * receiver's event queue. All operations but prepare also hold one mutex for the whole process.
 */
#include "radio/RadioProgrammer.h"

#include "radio/NamedLock.h"
#include "radio/RadioLink.h"
#include "radio/UsbCable.h"

#include "codeplug/CodeplugBlocks.h"

#include <QMetaObject>

#include <climits>
#include <cstring>
#include <mutex>

namespace kivo {

namespace {

// Entered by every operation but the preparation, so that two of them never overlap in a process.
std::mutex& engineSection()
{
    // The mutex is not recursive: an operation that holds it must not call another one that takes
    // it, or the thread blocks itself.
    static std::mutex section;
    return section;
}

constexpr int SettleMs = 2000; // the radio restarts after a reset
constexpr quint8 ControlGroup = 31;

} // namespace

// patchTable hands this out for band V with model digit 5; the table for digit 4 is derived from
// it.
const quint8 RadioProgrammer::PatchTableA[196] = {
    0x25, 0xF0, 0x00, 0x78, 0x7A, 0x27, 0x36, 0x52, 0xE0, 0x0B, 0x36, 0x62, 0xE0, 0x37, 0x36, 0xA2, 0xE0, 0x20,
    0x36, 0xC2, 0xE0, 0x1E, 0x36, 0x92, 0xE0, 0x1C, 0x36, 0xE2, 0xE0, 0x25, 0xF0, 0x3C, 0x2A, 0x1D, 0xE0, 0x3A,
    0x77, 0x20, 0xA6, 0x07, 0x36, 0x26, 0xE8, 0x36, 0x75, 0x1F, 0xA4, 0x05, 0x36, 0x34, 0xE0, 0x0B, 0xA3, 0x0A,
    0x22, 0x13, 0xE0, 0x2F, 0x22, 0x33, 0xE8, 0x2D, 0x30, 0x26, 0xB6, 0x07, 0x7E, 0x1A, 0x60, 0x12, 0x00, 0xDE,
    0xF0, 0x27, 0xA3, 0x0A, 0x2A, 0x33, 0xE0, 0x24, 0xF7, 0xF6, 0x78, 0x17, 0x79, 0x18, 0xA3, 0x08, 0x22, 0x43,
    0xE0, 0x03, 0x62, 0x02, 0x34, 0x72, 0xF0, 0x01, 0x60, 0x02, 0xB2, 0x09, 0xF0, 0x18, 0x2A, 0x2E, 0xE0, 0x16,
    0x7B, 0x13, 0xA5, 0x0B, 0x2A, 0x35, 0xE0, 0x12, 0x66, 0x32, 0x34, 0xAB, 0xB2, 0x7B, 0xF0, 0x0E, 0x72, 0x10,
    0xA3, 0x02, 0x2A, 0x23, 0xE0, 0x0A, 0x78, 0x0F, 0xC5, 0x08, 0x36, 0x85, 0xE8, 0x06, 0x20, 0x98, 0xC5, 0x78,
    0x30, 0x35, 0x34, 0x05, 0x34, 0x15, 0xD5, 0x78, 0x00, 0x68, 0x21, 0xF0, 0x00, 0xCF, 0x00, 0x00, 0x00, 0x02,
    0x04, 0x88, 0x00, 0x02, 0x04, 0x70, 0x00, 0x02, 0x02, 0x96, 0x00, 0x00, 0x72, 0xCE, 0x00, 0x02, 0x00, 0x69,
    0x00, 0x02, 0x01, 0x27, 0x00, 0x02, 0x00, 0x17, 0x00, 0x02, 0x00, 0x09, 0x00, 0x05, 0x32, 0x86};

// The second table differs from the first in the byte at index 89, so it is computed instead of
// stored. The index must stay below 196.
quint8 RadioProgrammer::patchTableB(int index) { return index == 89 ? 0x33 : PatchTableA[index]; }

// One operation on one new link: the common steps open, status check, fail-step and finish.
class RadioProgrammer::Run {
public:
    // Without a factory the link is given no transport.
    explicit Run(RadioProgrammer& p) : m_p(p), m_link(std::make_unique<RadioLink>(p.m_factory ? p.m_factory() : nullptr)) {}

    bool open()
    {
        // Unlocked, another instance could use the cable in the middle of this operation.
        if (m_p.m_cableLockMissing) {
            m_p.report(TransferStatus::FailureReport, TransferStatus::LockUnavailable);
            return false;
        }
        if (m_link->open(UsbCable::deviceIndex()))
            return true;
        // The transport's own explanation comes first, as it says more than a code. Failing that,
        // a missing permission gets its own code and anything else is -1.
        const Transport* transport = m_link->cable().transport();
        if (const QString why = transport ? transport->openFailure() : QString(); !why.isEmpty()) {
            m_p.report(TransferStatus{TransferStatus::FailureReport, TransferStatus::CableUnavailable, why});
            return false;
        }
        const bool denied = m_link->cable().status() == TransportNoPermission;
        m_p.report(TransferStatus::FailureReport, denied ? TransferStatus::CableNotPermitted : -1);
        return false;
    }
    // Done is reported only once the cable has closed, so an operation whose steps all worked can
    // still end in failure here.
    bool finish()
    {
        if (m_link->close()) {
            m_p.report(TransferStatus::DoneReport, 0);
            return true;
        }
        m_p.report(TransferStatus::FailureReport, -1);
        return false;
    }
    // Always returns false so that a step can report, close and leave in one statement. The cause
    // is reported before a possible close failure, and runToEnd keeps the first.
    bool failStep(int result)
    {
        m_p.report(TransferStatus::FailureReport, result);
        if (!m_link->close())
            m_p.report(TransferStatus::FailureReport, -1);
        return false;
    }
    // False when the operation has ended (failure or memory fault warning).
    bool statusCheck()
    {
        quint8 data[AnswerParser::MaxData];
        const int r = m_link->queryStatus(data, int(sizeof data));
        if (r <= 0)
            return failStep(r);
        if (r < 3)
            return failStep(-1); // an answer too short to carry the fault code
        // The fault code is the low five bits of the third byte: 0x45 gives 5, and 0x40 gives 0,
        // no fault.
        const int fault = data[2] & 0x1F;
        if (fault == 0)
            return true;
        // A fault ends the operation with a warning in place of a failure; no done report follows.
        m_p.report(TransferStatus::WarningReport, fault);
        if (!m_link->close())
            m_p.report(TransferStatus::FailureReport, -1);
        return false;
    }
    // readMemory into bytes; false after a fail-step. A result of 0 counts as success when zeroOk.
    bool read(quint32 address, int length, QByteArray& bytes, bool zeroOk = false)
    {
        bytes = QByteArray(length, 0);
        const int r = m_link->readMemory(address, length, reinterpret_cast<quint8*>(bytes.data()));
        // readMemory returns 0 just for a length of 0, so zeroOk matters where the caller may have
        // nothing to read.
        if (r < 0 || (r == 0 && !zeroOk))
            return failStep(r);
        if (m_p.m_sink)
            m_p.m_sink(address, bytes);
        if (dump)
            dump->memory.write(address, bytes);
        return true;
    }
    bool write(quint32 address, const QByteArray& bytes)
    {
        // The sink is told before the block is sent, so it also hears of a block whose write then
        // fails.
        intend(address, bytes);
        const int r = m_link->writeMemory(address, int(bytes.size()), reinterpret_cast<const quint8*>(bytes.constData()));
        // An accepted block normally brings no data back, so 0 is success here.
        return r >= 0 || failStep(r);
    }
    // What the radio is meant to hold after the operation.
    void intend(quint32 address, const QByteArray& bytes)
    {
        if (m_p.m_writeSink)
            m_p.m_writeSink(address, bytes);
    }
    bool control(quint8 p2, quint8 p3)
    {
        const int r = m_link->controlRadio(ControlGroup, p2, p3);
        return r >= 0 || failStep(r);
    }
    // QueryFirmware: the three characters, or false after a fail-step.
    bool firmware(char fw[3])
    {
        quint8 data[AnswerParser::MaxData];
        const int r = m_link->queryFirmware(data, int(sizeof data));
        if (r <= 0)
            return failStep(r);
        // The characters are bytes 1 to 3 of the answer, after one leading byte, hence at least
        // four.
        if (r < 4)
            return failStep(-1); // no room for the three characters
        std::memcpy(fw, data + 1, 3);
        m_p.m_firmware = QByteArray(fw, 3);
        if (dump)
            dump->firmware = m_p.m_firmware;
        return true;
    }
    void progress(int percent) { m_p.report(TransferStatus::ProgressReport, percent); }
    RadioLink& link() { return *m_link; }

    // Not owned: the RadioFile must outlive the Run. It is set before the first read, or earlier
    // blocks would be absent from it.
    RadioFile* dump = nullptr; // every block read goes here too

private:
    RadioProgrammer& m_p;
    std::unique_ptr<RadioLink> m_link;
};

// The text is captured by value, so the factory can make a new transport for later operations
// after the caller's string is gone.
RadioProgrammer::RadioProgrammer(const QString& cableSpec)
    : m_factory([cableSpec] { return cableTransport(cableSpec); })
{
}

RadioProgrammer::RadioProgrammer(TransportFactory factory) : m_factory(std::move(factory)) {}

// The job uses this object, so destruction waits until the worker has ended.
RadioProgrammer::~RadioProgrammer() { m_worker.join(INT_MAX); }

void RadioProgrammer::setReporter(QObject* receiver, Reporter reporter)
{
    m_receiver = receiver;
    // Remembered apart from the pointer, to tell a receiver that has been destroyed from one that
    // was never given.
    m_hasReceiver = receiver != nullptr;
    m_reporter = std::move(reporter);
}

void RadioProgrammer::report(int kind, int value) { report(TransferStatus{kind, value, {}}); }

void RadioProgrammer::report(const TransferStatus& status)
{
    if (!m_reporter)
        return;
    // Without a receiver the reporter runs on the reporting thread. With one, copies of reporter
    // and status are queued to the receiver's thread; if it has been destroyed, the report is
    // dropped.
    if (!m_hasReceiver)
        m_reporter(status);
    else if (QObject* receiver = m_receiver.data())
        QMetaObject::invokeMethod(receiver, [f = m_reporter, status] { f(status); }, Qt::QueuedConnection);
}

void RadioProgrammer::startWorker(std::function<void(RadioProgrammer&)> job)
{
    // There is one worker, so a new job waits here, blocking the caller, until the previous one
    // has ended.
    m_worker.join(INT_MAX);
    m_worker.start([this, job = std::move(job)] {
        // Waits while another holder uses the cable, then keeps the lock until the job has
        // returned. A lock that could not be had is noted for Run::open, which refuses to start
        // and reports it.
        NamedLockGuard cableLock(QString::fromLatin1(NamedLock::CableLock));
        m_cableLockMissing = !cableLock.locked();
        job(*this);
        // Cleared so that an operation called later without the worker is not refused because of
        // this job.
        m_cableLockMissing = false;
    });
}

bool RadioProgrammer::wait(int ms) { return m_worker.join(ms); }

TransferStatus RadioProgrammer::runToEnd(std::function<void(RadioProgrammer&)> job, Reporter onReport)
{
    TransferStatus outcome{TransferStatus::DoneReport, 0};
    bool ended = false;
    // Replaces any reporter set before. With no receiver it runs on the worker thread, and so does
    // onReport.
    setReporter(nullptr, [&](TransferStatus s) {
        if (onReport)
            onReport(s);
        // The first failure or warning decides the outcome; a later close failure does not replace
        // it. If neither comes, the outcome stays done with 0.
        if (s.kind != TransferStatus::ProgressReport && s.kind != TransferStatus::DoneReport && !ended) {
            outcome = s;
            ended = true;
        }
    });
    startWorker(std::move(job));
    m_worker.join(INT_MAX);
    // The reporter refers to local variables, so it has to be removed before they go out of scope,
    // after the worker has ended.
    setReporter(nullptr, {});
    return outcome;
}

bool RadioProgrammer::prepare()
{
    Run run(*this);
    if (!run.open())
        return false;
    // Unlike a block write, the preparation must bring at least one data byte; an empty answer
    // fails.
    const int r = run.link().prepareRadio();
    if (r < 1)
        return run.failStep(r);
    return run.finish();
}

bool RadioProgrammer::identify(RadioIdentity& identity)
{
    std::lock_guard section(engineSection());
    RadioFile read;
    Run run(*this);
    run.dump = &read;
    if (!run.open() || !run.statusCheck())
        return false;
    QByteArray bytes;
    if (!run.read(address::IdentityFactoryBytes, address::IdentityFactoryLength, bytes))
        return false;
    run.progress(20);
    char fw[3];
    if (!run.firmware(fw))
        return false;
    run.progress(40);
    // The address of this byte depends on the firmware characters, so the firmware query has to
    // come first.
    if (!run.read(identifyMaxCodesAddress(fw[0], fw[1], fw[2]), 1, bytes) || !run.read(address::Password, 4, bytes))
        return false;
    run.progress(60);
    if (!run.read(address::FrequencyCount, 8, bytes))
        return false;
    run.progress(80);
    if (!run.read(address::CloneByte, 1, bytes))
        return false;
    // The caller's identity stays untouched until all reads have succeeded; a failing close
    // afterwards still leaves it filled.
    identity = CodeplugMemory::identify(read);
    run.progress(100);
    return run.finish();
}

bool RadioProgrammer::readRadio(VirtualCP& image)
{
    std::lock_guard section(engineSection());
    // Cleared before the radio is asked, so a failed read leaves an empty image, not the caller's
    // old one.
    image = VirtualCP::cleared();
    RadioFile read;
    Run run(*this);
    run.dump = &read;
    if (!run.open() || !run.statusCheck())
        return false;
    run.progress(10);
    QByteArray bytes;
    if (!run.read(address::FactoryBlock, address::FactoryBlockLength, bytes))
        return false;
    run.progress(20);
    if (!run.read(address::SynthBaseWord, address::SynthBaseWordLength, bytes))
        return false;
    run.progress(30);
    char fw[3];
    if (!run.firmware(fw))
        return false;
    run.progress(40);
    if (!run.read(address::LimitBlock, address::LimitBlockLength, bytes))
        return false;
    run.progress(50);
    if (!run.read(address::CloneByte, 1, bytes))
        return false;
    run.progress(60);
    if (!run.read(address::SettingsBlock, address::SettingsBlockReadLength, bytes))
        return false;
    run.progress(70);
    // No more entries than the image holds; a count of 0 delivers nothing and fails the read.
    const int entries = CodeplugMemory::frequencyEntries(read.memory);
    if (!run.read(address::FrequencyTable, address::FrequencyEntryLength * entries, bytes))
        return false;
    run.progress(80);
    if (!run.read(address::RangeBlock, address::RangeBlockLength, bytes))
        return false;
    // The image is built in one go from the collected blocks and firmware, never from a partial
    // read.
    image = CodeplugMemory::readImage(read);
    run.progress(100);
    return run.finish();
}

bool RadioProgrammer::needsPatch(const VirtualCP& image)
{
    const ModelCode model = image.modelCode();
    const int modelDigit = model.modelDigit();
    // All conditions must hold: model digit 4 or 5, no display, and firmware exactly R, 1, 6.
    return (modelDigit == 4 || modelDigit == 5) && !model.isDisplay() && image.firmware_phase == 'R'
        && image.firmware_version == '1' && image.firmware_revision == '6';
}

QByteArray RadioProgrammer::patchTable(const VirtualCP& image)
{
    const ModelCode model = image.modelCode();
    const bool bandV = model.bandLetter() == QLatin1Char('V');
    const int modelDigit = model.modelDigit();
    QByteArray table;
    // Band V goes with digit 5 and the other bands with digit 4. Any other pairing, such as V with
    // 4, leaves the table empty and patchStep then skips the area.
    if (bandV && modelDigit == 5) {
        table = QByteArray(reinterpret_cast<const char*>(PatchTableA), address::PatchAreaLength);
    } else if (!bandV && modelDigit == 4) {
        table.resize(address::PatchAreaLength);
        for (int i = 0; i < address::PatchAreaLength; ++i)
            table[i] = char(patchTableB(i));
    }
    return table;
}

bool RadioProgrammer::writeRadio(const VirtualCP& image)
{
    // The plan is complete before the cable is opened. The mutex is left to writePlan, which takes
    // it itself.
    CodeplugMemory::WritePlan plan = CodeplugMemory::planWrite(image);
    if (needsPatch(image)) {
        CodeplugMemory::WritePlan::Patch patch;
        // Clears the top bit and keeps the rest: 0x9D becomes 0x1D. It is a function because the
        // byte is known only once read from the radio.
        patch.limitByte = [](char asRead) { return char(quint8(asRead) & 0x7F); };
        patch.word = QByteArray(address::PatchWordLength, '\0');
        patch.area = patchTable(image);
        plan.patch = patch;
    }
    return writePlan(plan);
}

// Limit byte 13, the patch word and the patch area, each between the control frames the radio
// expects; an area that already holds the table is not sent again.
bool RadioProgrammer::patchStep(Run& run, const CodeplugMemory::WritePlan::Patch& patch)
{
    QByteArray limit;
    if (!run.read(address::PatchLimitByte, 1, limit))
        return false;
    limit[0] = patch.limitByte(limit[0]);
    if (!run.write(address::PatchLimitByte, limit) || !run.control(4, 0))
        return false;
    if (!patch.word.isEmpty() && !run.write(address::PatchWord, patch.word))
        return false;
    if (!patch.area.isEmpty()) {
        QByteArray area;
        if (!run.read(address::PatchArea, address::PatchAreaLength, area))
            return false;
        // The area is still announced to the write sink, so the sink's picture of the radio is
        // complete although nothing is sent.
        if (area == patch.area)
            run.intend(address::PatchArea, area);
        else if (!run.write(address::PatchArea, patch.area))
            return false;
    }
    return run.control(0, 0);
}

bool RadioProgrammer::companderMarkerStep(Run& run, char marker)
{
    return run.write(address::CompanderMarker, QByteArray(1, marker)) && run.control(0, 0);
}

bool RadioProgrammer::writePlan(const CodeplugMemory::WritePlan& plan)
{
    std::lock_guard section(engineSection());
    Run run(*this);
    if (!run.open() || !run.statusCheck())
        return false;
    QByteArray asRead;
    // The settings are read first because the plan derives the new block from what the radio
    // holds. A plan with a settings length of 0 may pass.
    if (!run.read(address::SettingsBlock, plan.settingsLength, asRead, true))
        return false;
    run.progress(10);
    if (!run.write(address::SettingsBlock, plan.settings(asRead)) || !run.control(3, 0))
        return false;
    run.progress(20);
    if (plan.patch && !patchStep(run, *plan.patch))
        return false;
    run.progress(30);

    const int n = int(plan.entries.size());
    for (int i = 0; i < n; ++i) {
        const QByteArray& entry = plan.entries[i];
        // Entries travel in their own frame, not through Run::write, so the sink is told here,
        // with the address the entry has in the table.
        run.intend(address::FrequencyTable + quint32(address::FrequencyEntryLength * i), entry);
        const int r = run.link().writeFrequencyEntry(quint8(i), reinterpret_cast<const quint8*>(entry.constData()));
        // An entry must be answered with data; an empty answer fails, unlike in a block write.
        if (r <= 0)
            return run.failStep(r);
        // With 16 entries the marks follow indexes 4, 8 and 12. With one entry all three fall on
        // index 0 and are reported together.
        if (i == n / 4)
            run.progress(40);
        if (i == n / 2)
            run.progress(50);
        if (i == 3 * n / 4)
            run.progress(60);
    }
    run.progress(70);
    QByteArray marker;
    if (!run.read(address::CompanderMarker, 1, marker))
        return false;
    run.progress(80);
    // The marker is written only when the plan changes it; an equal value costs neither the write
    // nor its control frame.
    if (const char after = plan.marker(marker[0]); after != marker[0] && !companderMarkerStep(run, after))
        return false;
    run.progress(90);
    // Sent after all entries and the marker; the count and flag come from the plan.
    const int r = run.link().commitFrequencyTable(quint8(plan.committedEntries), plan.commitFlag);
    if (r <= 0)
        return run.failStep(r);
    run.progress(100);
    return run.finish();
}

bool RadioProgrammer::dumpMemory(const QList<MemoryBlock>& blocks, RadioFile& dump)
{
    std::lock_guard section(engineSection());
    // Emptied first and then filled block by block, so a failed dump keeps what was read before
    // the failure.
    dump = RadioFile{};
    Run run(*this);
    run.dump = &dump;
    if (!run.open() || !run.statusCheck())
        return false;
    char fw[3];
    if (!run.firmware(fw))
        return false;
    qint64 total = 0;
    for (const MemoryBlock& b : blocks)
        total += b.length;
    qint64 done = 0;
    int shown = 0;
    QByteArray bytes;
    for (const MemoryBlock& b : blocks) {
        // A read of length 0 returns 0, which Run::read would treat as a failure and end the dump.
        if (b.length <= 0)
            continue;
        if (!run.read(b.address, b.length, bytes))
            return false;
        done += b.length;
        // 100 only at the end, after the last block.
        const int percent = done == total ? 100 : int(99 * done / total);
        // Blocks of 32 and 96 bytes show 24 and then 100. A small block that does not raise the
        // whole percentage is not reported.
        if (percent > shown)
            run.progress(shown = percent);
    }
    // With no block to read the loop never reports, so the 100 comes from here.
    if (shown < 100)
        run.progress(100);
    return run.finish();
}

bool RadioProgrammer::resetRadio()
{
    std::lock_guard section(engineSection());
    Run run(*this);
    if (!run.open())
        return false;
    const int r = run.link().resetRadio();
    if (r <= 0)
        return run.failStep(r);
    // The cable stays open during the wait, so done is reported after the radio has had its time
    // to restart.
    run.link().pause(SettleMs);
    run.progress(100);
    return run.finish();
}

bool RadioProgrammer::factoryReset()
{
    std::lock_guard section(engineSection());
    Run run(*this);
    // The control frame differs from the one writePlan sends after the settings in its last
    // argument, 1 instead of 0. No status check comes before it, so a reported memory fault does
    // not prevent the reset.
    if (!run.open() || !run.control(3, 1))
        return false;
    run.link().pause(SettleMs);
    run.progress(100);
    return run.finish();
}

} // namespace kivo
