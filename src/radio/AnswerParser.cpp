/*
 * Takes the radio's answer apart one byte at a time with a state machine: acknowledge, frame
 * start, command, an optional two-byte length, then the body. Each feed call consumes one byte and
 * says whether the answer is complete, broken or still unfinished, while wanted tells the reader
 * how much it may fetch before the next call. A running sum over the frame is checked against its
 * last byte. A new answer needs a reset first, because a finished parser stays finished.
 */
#include "radio/AnswerParser.h"

#include "radio/LinkFrame.h"

namespace kivo {

void AnswerParser::reset(bool ackOnly)
{
    *this = AnswerParser();
    m_ackOnly = ackOnly;
}

AnswerParser::Result AnswerParser::fail(Error error)
{
    m_error = error;
    m_state = Done;
    m_patient = false;
    return Failed;
}

// Outside the body the next byte decides what follows, so only one may be read. Inside it the
// remaining count, checksum included, is exact.
int AnswerParser::wanted() const
{
    return m_state == Body ? m_remaining : m_state == Done ? 0 : 1;
}

AnswerParser::Result AnswerParser::feed(quint8 byte)
{
    switch (m_state) {
    case Ack:
        if (byte != LinkFrame::AckByte)
            return fail(NoAcknowledge);
        if (m_ackOnly) {
            m_state = Done;
            m_patient = false;
            return Complete;
        }
        m_state = FrameStart;
        return NeedMore;
    case FrameStart:
        if (byte == 0xFF || (byte >= 0xF0 && byte <= 0xFE)) {
            m_long = byte == 0xFF;
            m_remaining = byte & 0x0F; // short form: payload and checksum
            m_sum = byte;
            m_state = Command;
            m_patient = false;
            return NeedMore;
        }
        m_patient = false; // junk: from now on the normal patience
        if (++m_junk > MaxJunk)
            return fail(NoAcknowledge);
        return NeedMore;
    case Command:
        m_command = byte;
        m_sum = quint8(m_sum + byte);
        if (m_long) {
            m_state = LengthHigh;
            return NeedMore;
        }
        if (m_remaining == 0)
            return fail(ChecksumMismatch); // 0xF0 leaves no room for a checksum
        m_state = Body;
        return NeedMore;
    case LengthHigh:
        m_remaining = byte << 8;
        m_sum = quint8(m_sum + byte);
        m_state = LengthLow;
        return NeedMore;
    case LengthLow: {
        m_remaining |= byte;
        m_sum = quint8(m_sum + byte);
        const bool addressed = m_command == 0x80 || m_command == 0x84 || m_command == 0x85;
        if (m_remaining == 0) {
            m_remaining = 1; // only the checksum follows
        } else {
            // The length counts the checksum, hence 36 as the limit for 35 data bytes.
            if (m_remaining > MaxData + 1)
                return fail(ChecksumMismatch); // longer than any answer the radio gives
            if (addressed) {
                m_addressWanted = 3;
                // A malformed frame is still read to its end, so its bytes don't linger in the
                // link, and fails at its last byte.
                m_malformed = m_remaining < 4; // no room for the whole address
            }
        }
        m_state = Body;
        return NeedMore;
    }
    case Body:
        if (m_remaining == 1) {
            // For the short frame F1 06 the sum is F7, so the checksum must be 08.
            if (m_malformed || byte != quint8(0xFF - m_sum))
                return fail(ChecksumMismatch);
            m_state = Done;
            return Complete;
        }
        if (m_addressBytes < m_addressWanted) {
            m_address = (m_address << 8) | byte;
            ++m_addressBytes;
        } else if (m_count < MaxData) {
            m_data[m_count++] = byte;
        }
        m_sum = quint8(m_sum + byte);
        --m_remaining;
        return NeedMore;
    case Done:
        break;
    }
    // Bytes fed after the end change nothing and get the earlier verdict again.
    return m_error ? Failed : Complete;
}

} // namespace kivo
