/*
 * Turns radio commands into frames and carries them over the cable, one question and one answer at
 * a time. A command goes through request, or straight to exchange for memory blocks; exchange
 * empties the line, sends the frame, takes in its echo and lets the parser consume the answer. The
 * parser keeps the last answer's command, address and data, which the memory functions read right
 * after the exchange. A cable status other than TransportOk ends the retries at once.
 */
#include "radio/RadioLink.h"

#include "radio/LinkFrame.h"

#include <algorithm>
#include <cstring>

namespace kivo {

namespace {

constexpr int BaudRate = 16406;
constexpr int TimeoutMs = 120;
// Sizes the echo buffer for the longest frame, a block write: 4 header bytes, 3 address bytes, 32
// data bytes and the checksum make 40.
constexpr int MaxFrame = 4 + 3 + RadioLink::ChunkSize + 1;

const quint8* bytes(const QByteArray& b) { return reinterpret_cast<const quint8*>(b.constData()); }

QByteArray address24(quint32 address)
{
    // The highest byte goes first and bits above 24 are dropped: 0x012345 becomes 01 23 45.
    QByteArray a(3, 0);
    a[0] = char(address >> 16);
    a[1] = char(address >> 8);
    a[2] = char(address);
    return a;
}

} // namespace

RadioLink::RadioLink(std::unique_ptr<Transport> transport) : m_cable(std::move(transport)) {}

RadioLink::~RadioLink() = default;

bool RadioLink::open(int index)
{
    bool opened = m_cable.open(index);
    // Opening is tried at once, after 500 ms and after a further 1000 ms, as long as the status
    // says the cable is missing or could not be opened.
    for (const int waitMs : {500, 1000}) {
        // A cable may come or free itself; a refusal or a choice that cannot be served stays.
        const int status = m_cable.status();
        if (opened || (status != TransportDeviceNotFound && status != TransportDeviceNotOpened))
            break;
        pause(waitMs);
        opened = m_cable.open(index);
    }
    return opened && m_cable.setBaudRate(BaudRate) && m_cable.setDataCharacteristics(8, 0, 0)
        && m_cable.setFlowControl(0, 0, 0) && m_cable.setTimeouts(TimeoutMs, TimeoutMs);
}

bool RadioLink::close() { return m_cable.close(); }

void RadioLink::pause(int ms)
{
    // The transport does the waiting; with no transport there is no wait at all.
    if (Transport* t = m_cable.transport())
        t->pause(ms);
}

bool RadioLink::usable() const { return m_cable.isOpen() && m_cable.status() == TransportOk; }

void RadioLink::setError(int code)
{
    m_errorFlag = 1;
    m_errorCode = code;
}

bool RadioLink::readBytes(quint8* buffer, int n, int attempts)
{
    // Each try waits at most one read time-out; what a short try delivered is kept.
    int got = 0;
    for (int t = 0; t < attempts && got < n && usable(); ++t)
        got += m_cable.read(buffer + got, n - got);
    return got == n;
}

bool RadioLink::sendFrame(const quint8* frame, int n)
{
    quint8 echo[MaxFrame];
    for (int t = 0; t < Attempts && usable(); ++t) {
        // A short write counts as failed: the error fields are cleared and the whole frame is sent
        // again.
        if (m_cable.write(frame, n) != n) {
            m_errorFlag = 0;
            m_errorCode = 0;
            continue;
        }
        // The line returns what is sent, so n bytes must be taken off before the answer can be
        // parsed. If they do not all arrive, the frame is sent again.
        if (!m_echoCheck || readBytes(echo, n, Attempts))
            return true;
    }
    return false;
}

int RadioLink::parseAnswer(bool ackOnly)
{
    m_parser.reset(ackOnly);
    quint8 chunk[AnswerParser::MaxData + 1];
    for (;;) {
        // The radio gets longer to begin its answer than to continue it: 20 reads of 120 ms, about
        // 2.4 s, against 2 reads, about 240 ms.
        const int attempts = m_parser.waitingForAnswer() ? AnswerAttempts : Attempts;
        const int n = std::min(m_parser.wanted(), int(sizeof chunk));
        if (!readBytes(chunk, n, attempts))
            return -1;
        for (int i = 0; i < n; ++i) {
            switch (m_parser.feed(chunk[i])) {
            case AnswerParser::NeedMore:
                break;
            case AnswerParser::Complete:
                // A bare acknowledgement carries no data, so 1 stands for success; otherwise 0 is
                // a valid result, an answer without data.
                return ackOnly ? 1 : m_parser.dataCount();
            case AnswerParser::Failed:
                setError(m_parser.error());
                return -1;
            }
        }
    }
}

int RadioLink::exchange(const quint8* frame, int n, int tries, quint8* data, int capacity)
{
    // Command 10 in a long frame, the reset, is answered by the acknowledgement alone; waiting for
    // more would time out.
    const bool ackOnly = n >= 2 && frame[0] == 0xFF && frame[1] == 0x10;
    for (int t = 0; t < tries; ++t) {
        if (!usable())
            return -1;
        // Leftovers of an earlier try would otherwise be taken for this frame's echo or answer.
        m_cable.purge(PurgeReceive | PurgeTransmit);
        if (!sendFrame(frame, n))
            continue;
        const int result = parseAnswer(ackOnly);
        if (result < 0)
            continue;
        // The copy stops at capacity, but the result is the full data count, so it can exceed what
        // was copied.
        if (data && capacity > 0 && !ackOnly)
            std::memcpy(data, m_parser.data(), size_t(std::min(result, capacity)));
        return result;
    }
    return -1;
}

int RadioLink::request(const QByteArray& frame, quint8* data, int capacity)
{
    if (!usable())
        return -1;
    return exchange(bytes(frame), int(frame.size()), Attempts, data, capacity);
}

int RadioLink::prepareRadio(quint8* data, int capacity)
{
    // The whole frame is F2 22 16 D5: the bytes before the checksum add up to 12A, and FF minus 2A
    // is D5.
    return request(LinkFrame::shortFrame(0x22, QByteArray(1, 0x16)), data, capacity);
}

int RadioLink::queryStatus(quint8* data, int capacity)
{
    return request(LinkFrame::shortFrame(0x23, QByteArray(1, 0x09)), data, capacity);
}

int RadioLink::queryFirmware(quint8* data, int capacity)
{
    // The same command as queryStatus; the payload byte, 03 here and 09 there, selects what is
    // answered.
    return request(LinkFrame::shortFrame(0x23, QByteArray(1, 0x03)), data, capacity);
}

int RadioLink::resetRadio() { return request(LinkFrame::longFrame(0x10, {}), nullptr, 0); }

int RadioLink::controlRadio(quint8 p1, quint8 p2, quint8 p3, quint8* data, int capacity)
{
    QByteArray payload;
    payload.append(char(p1)).append(char(p2)).append(char(p3)).append('\0');
    return request(LinkFrame::longFrame(0x38, payload), data, capacity);
}

int RadioLink::writeFrequencyEntry(quint8 index, const quint8 entry[6], quint8* data, int capacity)
{
    QByteArray payload;
    // The leading 04 marks a single entry and the 05 in commitFrequencyTable marks the closing
    // frame; both use command 9A. The caller must supply six bytes.
    payload.append(char(0x04)).append(char(index)).append(reinterpret_cast<const char*>(entry), 6);
    return request(LinkFrame::longFrame(0x9A, payload), data, capacity);
}

int RadioLink::commitFrequencyTable(quint8 count, quint8 flag, quint8* data, int capacity)
{
    QByteArray payload;
    payload.append(char(0x05)).append(char(count)).append(char(flag));
    return request(LinkFrame::shortFrame(0x9A, payload), data, capacity);
}

int RadioLink::readMemory(quint32 address, int length, quint8* destination)
{
    if (!usable())
        return -1;
    quint8 chunk[AnswerParser::MaxData];
    // A length of 70 is fetched as 32, 32 and 6 bytes.
    for (int done = 0; done < length;) {
        const int n = std::min(ChunkSize, length - done);
        const QByteArray frame = LinkFrame::longFrame(0x11, char(n) + address24(address));
        const int got = exchange(bytes(frame), int(frame.size()), Attempts, chunk, int(sizeof chunk));
        // A chunk answered with fewer bytes than asked would leave a gap in the destination.
        if (got < n)
            return -1;
        std::memcpy(destination + done, chunk, size_t(n));
        // The next address continues from the one the parser holds after this answer, not from the
        // one sent.
        address = m_parser.address() + quint32(n);
        done += n;
    }
    return length;
}

int RadioLink::writeMemory(quint32 address, int length, const quint8* source)
{
    if (!usable())
        return -1;
    int total = 0;
    for (int done = 0; done < length;) {
        const int n = std::min(ChunkSize, length - done);
        const QByteArray payload = address24(address) + QByteArray(reinterpret_cast<const char*>(source + done), n);
        const QByteArray frame = LinkFrame::longFrame(0x17, payload);
        // A block write is exchanged once.
        const int got = exchange(bytes(frame), int(frame.size()), 1, nullptr, 0);
        if (got < 0)
            return -1;
        // A refusal is a well-formed answer, so exchange reports success and the command byte has
        // to be checked here.
        if (m_parser.command() == 0x85) {
            setError(WriteRefused);
            return -1;
        }
        total += got;
        address = m_parser.address() + quint32(n);
        done += n;
    }
    return total;
}

} // namespace kivo
