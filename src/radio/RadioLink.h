#pragma once

#include "radio/AnswerParser.h"
#include "radio/UsbCable.h"

#include <memory>

namespace kivo {

// The radio's programming protocol over one cable: frames with checksums, the echo of every frame,
// the answer parser, retries, and memory reads and writes in chunks of 32 bytes. Every operation
// answers -1 on failure and keeps the reason in the error fields; nothing throws.
class RadioLink {
public:
    enum Error { NoAcknowledge = -10, ChecksumMismatch = -11, WriteRefused = -12 };
    static constexpr int Attempts = 2;
    static constexpr int AnswerAttempts = 20;
    static constexpr int ChunkSize = 32;

    explicit RadioLink(std::unique_ptr<Transport> transport);
    virtual ~RadioLink();

    // Opens the cable with three tries (one when it is refused) and the radio's serial settings.
    virtual bool open(int index);
    virtual bool close();

    // Each fills data (up to capacity bytes) with the answer's data and returns their number, or -1.
    int prepareRadio(quint8* data = nullptr, int capacity = 0);
    int queryStatus(quint8* data, int capacity);
    int queryFirmware(quint8* data, int capacity);
    int resetRadio(); // 1 when acknowledged
    int controlRadio(quint8 p1, quint8 p2, quint8 p3, quint8* data = nullptr, int capacity = 0);
    int writeFrequencyEntry(quint8 index, const quint8 entry[6], quint8* data = nullptr, int capacity = 0);
    int commitFrequencyTable(quint8 count, quint8 flag, quint8* data = nullptr, int capacity = 0);

    // Bytes delivered (= length), 0 for length 0, or -1.
    int readMemory(quint32 address, int length, quint8* destination);
    // Answer data bytes in total (normally 0), 0 for length 0, or -1.
    int writeMemory(quint32 address, int length, const quint8* source);

    void setEchoCheck(bool on) { m_echoCheck = on; }
    int errorFlag() const { return m_errorFlag; }
    int errorCode() const { return m_errorCode; }
    UsbCable& cable() { return m_cable; }
    // Waits on the line's clock.
    void pause(int ms);

private:
    bool usable() const;
    bool sendFrame(const quint8* frame, int n);
    bool readBytes(quint8* buffer, int n, int attempts);
    int parseAnswer(bool ackOnly);
    int exchange(const quint8* frame, int n, int tries, quint8* data, int capacity);
    int request(const QByteArray& frame, quint8* data, int capacity);
    void setError(int code);

    UsbCable m_cable;
    AnswerParser m_parser;
    bool m_echoCheck = true;
    int m_errorFlag = 0;
    int m_errorCode = 0;
};

} // namespace kivo
