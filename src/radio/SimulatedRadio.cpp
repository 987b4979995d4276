/*
 * Plays the radio's end of a half-duplex line over a memory image. Each byte the host writes is
 * queued back as its echo and fed to a frame assembler; a complete frame with a good checksum is
 * carried out on the memory, and its answer joins the same queue with due times. Reads take what
 * falls due before their deadline and move the clock on. That clock is virtual unless the real
 * clock or wire timing is chosen, so a timeout then costs no real time. The helpers that assemble,
 * answer and queue expect the mutex to be held by their caller.
 */
#include "radio/SimulatedRadio.h"

#include "radio/LinkFrame.h"

#include "codeplug/RadioFile.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace kivo {

namespace {

constexpr quint8 CmdPrepare = 0x22;
constexpr quint8 CmdQuery = 0x23;
constexpr quint8 CmdReset = 0x10;
constexpr quint8 CmdReadBlock = 0x11;
constexpr quint8 CmdWriteBlock = 0x17;
constexpr quint8 CmdControl = 0x38;
constexpr quint8 CmdFrequencyTable = 0x9A;
constexpr quint32 FrequencyTableAddress = 0x10800;
// Lies behind the table: 99 entries of 6 bytes from 0x10800 end at 0x10A51.
constexpr quint32 FrequencyCountAddress = 0x10A92;
// Limit of a long frame's length field, which counts payload and checksum: a write of 32 bytes has
// 3 + 32 + 1 = 36.
constexpr int MaxFrameLength = 64;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// High byte first: 01 08 00 gives 0x10800. The caller must have checked that three bytes follow
// at; the casts keep bytes from 0x80 up from being sign-extended.
quint32 address24(const QByteArray& b, int at)
{
    return (quint32(quint8(b[at])) << 16) | (quint32(quint8(b[at + 1])) << 8) | quint8(b[at + 2]);
}

// Reads "K" or, when delayMs is given, "K:MS": "2:500" gives number 2 and 500 ms, "2" leaves the
// delay as it was. Without delayMs a colon makes the number invalid.
bool parseAnswerNumber(const QString& value, int& number, int* delayMs)
{
    QString v = value;
    if (delayMs && v.contains(QLatin1Char(':'))) {
        bool ok = false;
        *delayMs = v.section(QLatin1Char(':'), 1).toInt(&ok);
        if (!ok || *delayMs < 0)
            return false;
        v = v.section(QLatin1Char(':'), 0, 0);
    }
    if (v == QLatin1String("all")) {
        // No answer number is negative, so answer can test for -2 as "every answer".
        number = -2;
        return true;
    }
    bool ok = false;
    number = v.toInt(&ok);
    return ok && number >= 0;
}

} // namespace

// Options are applied as they are read, so after a false return faults already holds those before
// the bad one. The plain flags ignore a value.
bool SimulatedRadio::Faults::parse(const QStringList& options, Faults& faults, QString* error)
{
    for (const QString& option : options) {
        const QString name = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        bool ok = true;
        if (name == QLatin1String("timing"))
            faults.wireTiming = true;
        else if (name == QLatin1String("refuse-writes"))
            faults.refuseWrites = true;
        else if (name == QLatin1String("drop-byte"))
            faults.dropByteAt = value.toLongLong(&ok);
        else if (name == QLatin1String("change-byte"))
            faults.changeByteAt = value.toLongLong(&ok);
        else if (name == QLatin1String("pull-after"))
            faults.pullCableAfter = value.toLongLong(&ok);
        else if (name == QLatin1String("delay-answer"))
            ok = parseAnswerNumber(value, faults.delayAnswer, &faults.delayMs);
        else if (name == QLatin1String("bad-checksum"))
            ok = parseAnswerNumber(value, faults.badChecksum, nullptr);
        else if (name == QLatin1String("drop-write")) {
            faults.dropWrite = value.toInt(&ok);
            // Counted from 1, because answer raises its write counter before comparing.
            ok = ok && faults.dropWrite >= 1;
        } else if (name == QLatin1String("fault-code")) {
            faults.faultCode = value.toInt(&ok);
            ok = ok && faults.faultCode >= 0 && faults.faultCode <= 31;
        } else {
            if (error) {
                QStringList known;
                for (const QString& line : optionHelp().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    known << line.simplified().section(QLatin1Char(' '), 0, 0);
                *error = StringTable::Process().Format(Msg::UnknownFaultOption, {option, known.join(QStringLiteral(", "))});
            }
            return false;
        }
        if (!ok) {
            if (error)
                *error = StringTable::Process().Format(Msg::BadFaultOption, {option});
            return false;
        }
    }
    return true;
}

// parse builds its list of known options from the first word of each line here ("drop-byte=N"), so
// an option needs a line of its own that begins with its name.
QString SimulatedRadio::Faults::optionHelp()
{
    return QStringLiteral(
        "  timing              bytes take their wire time at 16406 baud\n"
        "  drop-byte=N         byte N of what the host receives (echoes and answers, from 0) is lost\n"
        "  change-byte=N       byte N of what the host receives arrives inverted\n"
        "  pull-after=N        the cable is pulled after the host wrote N bytes\n"
        "  delay-answer=K[:MS] answer K (from 0, or \"all\") comes MS ms late (default 3000)\n"
        "  bad-checksum=K      answer K (from 0, or \"all\") carries a wrong checksum\n"
        "  refuse-writes       memory writes are answered 0x85\n"
        "  drop-write=N        memory write N (from 1) is acknowledged but its data is not stored\n"
        "  fault-code=N        the radio reports memory fault code N (0-31)\n");
}

SimulatedRadio::SimulatedRadio() : m_realStartNs(steadyNs()) {}

SimulatedRadio::~SimulatedRadio() = default;

std::shared_ptr<SimulatedRadio> SimulatedRadio::shared(const QString& path, QString* error)
{
    // One radio per file and process, so that every link of a run talks to the same memory.
    static std::mutex mutex;
    // The table keeps its own reference, so a radio and what was written to it last until the
    // process ends, and a later change of the file on disk is not picked up.
    static QHash<QString, std::shared_ptr<SimulatedRadio>> radios;
    // Relative and absolute spellings of one path must give the same radio.
    const QString key = QFileInfo(path).absoluteFilePath();
    // Held during the load too, so two threads asking for a new file at once cannot create two
    // radios.
    std::lock_guard lock(mutex);
    if (auto found = radios.value(key))
        return found;
    auto radio = std::make_shared<SimulatedRadio>();
    // A failed load is not entered, so the next call tries the file again.
    if (!radio->load(path, error))
        return nullptr;
    radios.insert(key, radio);
    return radio;
}

bool SimulatedRadio::load(const QString& path, QString* error)
{
    RadioFile file;
    // Loaded into a local object before the lock is taken: on failure the radio keeps its state.
    if (!file.load(path, error))
        return false;
    std::lock_guard lock(m_mutex);
    m_memory = file.memory;
    // A file without exactly three firmware characters leaves the present ones in force.
    if (file.firmware.size() == 3)
        m_firmware = file.firmware;
    m_faultCode = file.fault;
    return true;
}

bool SimulatedRadio::save(const QString& path, QString* error) const
{
    RadioFile file;
    {
        // Held only for the copy, so writing the file does not block the link. The stored fault
        // code is saved, not one set by the fault-code option.
        std::lock_guard lock(m_mutex);
        file.memory = m_memory;
        file.firmware = m_firmware;
        file.fault = m_faultCode;
    }
    return file.save(path, error);
}

void SimulatedRadio::setFirmware(const QByteArray& threeCharacters)
{
    std::lock_guard lock(m_mutex);
    // Always three characters, as the firmware answer appends them unchecked: "12" becomes "120",
    // an empty value "000".
    m_firmware = threeCharacters.left(3).leftJustified(3, '0');
}

QByteArray SimulatedRadio::firmware() const
{
    std::lock_guard lock(m_mutex);
    return m_firmware;
}

void SimulatedRadio::setFaultCode(int code)
{
    std::lock_guard lock(m_mutex);
    // Five bits are kept, so 33 becomes 1.
    m_faultCode = code & 0x1F;
}

int SimulatedRadio::faultCode() const
{
    std::lock_guard lock(m_mutex);
    // The fault option, when set, hides the stored code without changing it.
    return m_faults.faultCode >= 0 ? m_faults.faultCode : m_faultCode;
}

void SimulatedRadio::setFaults(const Faults& faults)
{
    std::lock_guard lock(m_mutex);
    // The counters of bytes, answers and writes run on, so the positions in faults count from the
    // radio's start and not from this call.
    m_faults = faults;
}

SimulatedRadio::Faults SimulatedRadio::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

void SimulatedRadio::setRealClock(bool on)
{
    std::lock_guard lock(m_mutex);
    // Bytes already queued keep the due times of the clock they were queued under.
    m_realClock = on;
}

QByteArray SimulatedRadio::memory(quint32 address, int length) const
{
    std::lock_guard lock(m_mutex);
    return m_memory.read(address, length);
}

void SimulatedRadio::setMemory(quint32 address, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_memory.write(address, bytes);
}

// Microseconds; the caller holds the mutex. Wire timing implies the real clock, which counts from
// construction.
qint64 SimulatedRadio::clockUs() const
{
    if (m_realClock || m_faults.wireTiming)
        return (steadyNs() - m_realStartNs) / 1000;
    return m_virtualUs;
}

qint64 SimulatedRadio::nowUs() const
{
    std::lock_guard lock(m_mutex);
    return clockUs();
}

void SimulatedRadio::sleepUntil(qint64 us)
{
    // Called without the lock held when the clock is real.
    if (m_realClock || m_faults.wireTiming) {
        const qint64 left = us - (steadyNs() - m_realStartNs) / 1000;
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(left));
    } else {
        // Virtual time jumps straight to the target and never runs backwards.
        m_virtualUs = std::max(m_virtualUs, us);
    }
}

void SimulatedRadio::sleepMs(int ms)
{
    std::unique_lock lock(m_mutex);
    const qint64 until = clockUs() + qint64(ms) * 1000;
    // A real sleep must not block other threads' calls; virtual time keeps the lock because
    // sleepUntil then changes m_virtualUs.
    if (m_realClock || m_faults.wireTiming)
        lock.unlock();
    sleepUntil(until);
}

void SimulatedRadio::enqueue(qint64 due, quint8 byte)
{
    // Inserts behind bytes with the same due time. Without wire timing an echo and its answer
    // often fall due together, and this keeps them in the order they were queued: into 10, 10, 50
    // a new 10 goes third.
    const auto at = std::upper_bound(m_queue.begin(), m_queue.end(), due,
                                     [](qint64 d, const Pending& p) { return d < p.due; });
    m_queue.insert(at, Pending{due, byte});
}

void SimulatedRadio::send(QByteArray bytes, qint64 fromUs, bool isAnswer)
{
    // Ten bit times per byte, in microseconds: about 609.5 at 16406 baud.
    const double byteUs = m_faults.wireTiming ? 10e6 / BaudRate : 0.0;
    qint64 due = fromUs;
    for (int j = 0; j < bytes.size(); ++j) {
        // Rounds the sum and not each byte, so the error does not grow: byte three is due after
        // 1829 µs, not 3 × 610 = 1830.
        due = fromUs + std::llround((j + 1) * byteUs);
        enqueue(due, quint8(bytes[j]));
        ++m_wireBytes;
    }
    if (isAnswer)
        m_lineFreeUs = std::max(m_lineFreeUs, due);
}

bool SimulatedRadio::hostWrite(const quint8* bytes, int n)
{
    std::lock_guard lock(m_mutex);
    if (m_pulled)
        return false;
    const double byteUs = m_faults.wireTiming ? 10e6 / BaudRate : 0.0;
    // A write issued while the last one is still on the wire follows it.
    const qint64 start = std::max(clockUs(), m_txFreeUs);
    for (int k = 0; k < n; ++k) {
        // Tested before each byte: with pull-after=5 a write ending at the fifth byte succeeds and
        // the sixth byte pulls the cable. Echoes and answers not yet read are lost with the queue.
        if (m_faults.pullCableAfter >= 0 && m_hostWritten >= m_faults.pullCableAfter) {
            m_pulled = true;
            m_queue.clear();
            return false;
        }
        ++m_hostWritten;
        ++m_wireBytes;
        const qint64 due = start + std::llround((k + 1) * byteUs);
        enqueue(due, bytes[k]); // the half-duplex line hears its own transmission
        m_txFreeUs = due;
        // Comes after the echo is queued, so the echo precedes the answer. The command takes
        // effect within this call; only its answer is dated from the byte's arrival.
        receive(bytes[k], due);
    }
    return true;
}

int SimulatedRadio::popDue(quint8* buffer, int max, qint64 untilUs, qint64& lastDue)
{
    int got = 0;
    while (got < max && !m_queue.empty() && m_queue.front().due <= untilUs) {
        const Pending p = m_queue.front();
        m_queue.pop_front();
        lastDue = std::max(lastDue, p.due);
        // Echoes, answers and purged bytes all count, and so does the dropped byte itself, so
        // later positions do not shift.
        const qint64 position = m_received++;
        if (position == m_faults.dropByteAt)
            continue;
        buffer[got++] = position == m_faults.changeByteAt ? quint8(~p.byte) : p.byte;
    }
    return got;
}

int SimulatedRadio::hostRead(quint8* buffer, int n, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (m_pulled)
        return -1;
    const qint64 now = clockUs();
    const qint64 deadline = now + qint64(timeoutMs) * 1000;
    qint64 last = now;
    // Due times are known in advance, so bytes are taken before the wait. What another thread
    // causes to be queued during the wait is left for the next read.
    const int got = popDue(buffer, n, deadline, last);
    // A full read ends when its last byte is due, a short one waits out the timeout: with 120 ms
    // and five bytes wanted, five due by 3 ms return at 3 ms, four only at 120 ms.
    const qint64 until = got < n ? deadline : last;
    if (m_realClock || m_faults.wireTiming)
        lock.unlock();
    sleepUntil(until);
    return got;
}

void SimulatedRadio::purgeReceive()
{
    std::lock_guard lock(m_mutex);
    quint8 sink[64];
    qint64 last = 0;
    const qint64 now = clockUs();
    // Removes only what is due by now; an answer still on its way arrives after the purge.
    while (popDue(sink, int(sizeof sink), now, last) > 0) {
    }
}

// Never waits and leaves the clock alone, unlike hostRead; nextDueUs tells when the next byte is
// due, or -1 with an empty queue.
int SimulatedRadio::takeDue(quint8* buffer, int max)
{
    std::lock_guard lock(m_mutex);
    qint64 last = 0;
    return popDue(buffer, max, clockUs(), last);
}

qint64 SimulatedRadio::nextDueUs() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.empty() ? -1 : m_queue.front().due;
}

bool SimulatedRadio::cablePulled() const
{
    std::lock_guard lock(m_mutex);
    return m_pulled;
}

void SimulatedRadio::reconnect()
{
    std::lock_guard lock(m_mutex);
    m_pulled = false;
    // The count of written bytes is already at the limit, so with the fault left on the next write
    // would pull the cable again.
    m_faults.pullCableAfter = -1;
}

QList<QByteArray> SimulatedRadio::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

void SimulatedRadio::clearFrames()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
}

qint64 SimulatedRadio::wireBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_wireBytes;
}

// Collects one frame byte by byte; atUs is the arrival time of the byte, and that of the last one
// becomes the earliest start of the answer.
void SimulatedRadio::receive(quint8 byte, qint64 atUs)
{
    if (m_assembly.isEmpty() && byte != 0xFF && (byte < 0xF1 || byte > 0xFE))
        return; // not a frame start: the radio waits for one
    m_assembly.append(char(byte));
    const quint8 first = quint8(m_assembly[0]);
    int total = 0;
    if (first == 0xFF) {
        if (m_assembly.size() < 4)
            return;
        const int length = (quint8(m_assembly[2]) << 8) | quint8(m_assembly[3]);
        // Length 0 would leave no room for a checksum. After a bad length the assembler looks for
        // a new start byte.
        if (length == 0 || length > MaxFrameLength) {
            m_assembly.clear();
            return;
        }
        // A block read has a count, three address bytes and a checksum, so length 5 and 9 bytes in
        // all.
        total = 4 + length;
    } else {
        // The low four bits count command and payload: 0xF2 starts a frame of 4 bytes, namely
        // start, command, one payload byte and checksum.
        total = (first & 0x0F) + 2;
    }
    if (m_assembly.size() < total)
        return;
    const QByteArray frame = m_assembly;
    m_assembly.clear();
    const auto* raw = reinterpret_cast<const quint8*>(frame.constData());
    if (LinkFrame::checksum(raw, int(frame.size()) - 1) != raw[frame.size() - 1])
        return; // a garbled frame gets no answer
    // Logged before the command is looked at, so frames that go unanswered are listed too.
    m_frames.append(frame);
    answer(frame, atUs);
}

// Carries out one checked frame and queues the acknowledge byte with the reply behind it. A return
// inside the switch leaves the host without even the acknowledge, and such a frame takes no answer
// number.
void SimulatedRadio::answer(const QByteArray& frame, qint64 atUs)
{
    const bool isLong = quint8(frame[0]) == 0xFF;
    const quint8 command = quint8(frame[1]);
    const QByteArray payload = isLong ? frame.mid(4, frame.size() - 5) : frame.mid(2, frame.size() - 3);
    // Bytes missing from a short payload read as 0.
    const auto at = [&](int i) { return i < payload.size() ? quint8(payload[i]) : quint8(0); };
    const char ack = char(LinkFrame::AckByte);
    QByteArray reply;
    switch (command) {
    case CmdPrepare:
        reply = ack + LinkFrame::shortFrame(0xA2, payload.left(1));
        break;
    case CmdQuery:
        if (at(0) == 0x09) {
            const int code = m_faults.faultCode >= 0 ? m_faults.faultCode : m_faultCode;
            // The length is given because the zero byte would otherwise end the literal.
            reply = ack + LinkFrame::shortFrame(0xA3, QByteArray{"\x09\x00", 2} + char(code & 0x1F));
        } else if (at(0) == 0x03) {
            reply = ack + LinkFrame::shortFrame(0xA3, QByteArray(1, 0x03) + m_firmware);
        } else {
            reply = ack + LinkFrame::shortFrame(0xA3, payload.left(1));
        }
        break;
    case CmdReset:
        reply = QByteArray(1, ack);
        break;
    case CmdReadBlock: {
        const int n = at(0);
        // Payload is the count and a 24-bit address; one request reads at most 32 bytes.
        if (payload.size() < 4 || n < 1 || n > 32)
            return;
        const QByteArray data = m_memory.read(address24(payload, 1), n);
        reply = ack + LinkFrame::longFrame(0x80, payload.mid(1, 3) + data);
        break;
    }
    case CmdWriteBlock: {
        if (payload.size() < 3)
            return;
        // Refused writes count too, frequency entries do not. A lost write is acknowledged like a
        // stored one, so only reading back shows the difference.
        const bool lost = ++m_memoryWrites == m_faults.dropWrite;
        if (m_faults.refuseWrites) {
            reply = ack + LinkFrame::longFrame(0x85, payload.left(3));
            break;
        }
        if (!lost)
            m_memory.write(address24(payload, 0), payload.mid(3));
        reply = ack + LinkFrame::longFrame(0x84, payload.left(3));
        break;
    }
    case CmdControl: {
        // Answered with an empty long frame (length 0).
        QByteArray empty{"\xFF\xB8\x00\x00", 4};
        empty.append(char(LinkFrame::checksum(reinterpret_cast<const quint8*>(empty.constData()), 4)));
        reply = ack + empty;
        break;
    }
    case CmdFrequencyTable:
        if (at(0) == 0x04 && payload.size() >= 8) {
            // Entry 2 goes to 0x10800 + 12 = 0x1080C. An index from 99 up is acknowledged but not
            // stored.
            if (at(1) < 99)
                m_memory.write(FrequencyTableAddress + 6u * at(1), payload.mid(2, 6));
            reply = ack + LinkFrame::shortFrame(0xDA, payload.left(2));
        } else if (at(0) == 0x05) {
            m_memory.write(FrequencyCountAddress, payload.mid(1, 1)); // the committed table holds that many entries
            reply = ack + LinkFrame::shortFrame(0xDA, payload.left(2));
        } else {
            return;
        }
        break;
    default:
        return; // unknown commands go unanswered
    }
    const int number = m_answers++;
    // Flips the lowest bit of the last byte, the checksum. A bare acknowledge, as after a reset,
    // has none and stays intact, though it uses up an answer number.
    if (reply.size() > 1 && (m_faults.badChecksum == number || m_faults.badChecksum == -2))
        reply[reply.size() - 1] = char(quint8(reply[reply.size() - 1]) ^ 0x01);
    qint64 start = atUs;
    if (m_faults.delayAnswer == number || m_faults.delayAnswer == -2)
        start += qint64(m_faults.delayMs) * 1000;
    send(reply, std::max(start, m_lineFreeUs), true);
}

} // namespace kivo
