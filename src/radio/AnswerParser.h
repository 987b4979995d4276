#pragma once

#include <QtGlobal>

namespace kivo {

// The radio's answer, taken apart byte by byte: the acknowledge "P", then one frame. Fed by the
// link one read at a time; nothing it is fed, however long or malformed, outgrows its buffers.
class AnswerParser {
public:
    enum Result { NeedMore, Complete, Failed };
    enum Error { NoAcknowledge = -10, ChecksumMismatch = -11 };
    static constexpr int MaxData = 35;   // the longest legal payload
    static constexpr int MaxJunk = 256;  // bytes skipped before a frame start before giving up

    // ackOnly: the answer is the acknowledge byte alone.
    void reset(bool ackOnly = false);
    Result feed(quint8 byte);

    // While the parser waits for the answer to begin, reads get the longer patience.
    bool waitingForAnswer() const { return m_patient; }
    // How many bytes can be read now without reading past the answer.
    int wanted() const;

    quint8 command() const { return m_command; }
    bool hasAddress() const { return m_addressBytes == 3; }
    quint32 address() const { return hasAddress() ? m_address : 0; }
    const quint8* data() const { return m_data; }
    int dataCount() const { return m_count; }
    int error() const { return m_error; }

private:
    enum State { Ack, FrameStart, Command, LengthHigh, LengthLow, Body, Done };
    Result fail(Error error);

    State m_state = Ack;
    bool m_ackOnly = false;
    bool m_patient = true;
    bool m_long = false;
    bool m_malformed = false;
    int m_junk = 0;
    int m_remaining = 0;   // frame bytes still to come, the checksum included
    int m_addressWanted = 0;
    int m_addressBytes = 0;
    quint32 m_address = 0;
    quint8 m_command = 0;
    quint8 m_sum = 0;
    quint8 m_data[MaxData] = {};
    int m_count = 0;
    int m_error = 0;
};

} // namespace kivo
