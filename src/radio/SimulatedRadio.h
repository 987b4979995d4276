#pragma once

#include "codeplug/MemoryMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <mutex>

namespace kivo {

// A radio at the byte level, with the cable between it and the host: every byte the host writes is
// echoed, every complete frame is answered from and into the radio's memory. Time runs on a
// virtual clock (a wait costs nothing) unless wire timing or the real clock is on.
class SimulatedRadio {
public:
    struct Faults {
        qint64 dropByteAt = -1;    // position in the stream the host receives (echoes and answers)
        qint64 changeByteAt = -1;  // that byte arrives inverted
        qint64 pullCableAfter = -1; // the cable is pulled after the host wrote this many bytes
        int delayAnswer = -1;      // answer number (0-based) held back; -2: every answer
        int delayMs = 3000;
        int badChecksum = -1;      // answer number sent with a wrong checksum; -2: every answer
        bool refuseWrites = false; // memory writes answered 0x85
        int dropWrite = -1;        // memory-write frame number (from 1) acknowledged but not stored
        int faultCode = -1;        // memory fault code reported instead of the radio file's
        bool wireTiming = false;   // bytes take 10 bit times of 16406 baud on the wire

        // Options "timing", "drop-byte=N", "change-byte=N", "pull-after=N", "delay-answer=K|all[:MS]",
        // "bad-checksum=K|all", "refuse-writes", "drop-write=N", "fault-code=N". False with the reason in error.
        static bool parse(const QStringList& options, Faults& faults, QString* error);
        static QString optionHelp();
    };

    static constexpr int BaudRate = 16406;

    SimulatedRadio();
    ~SimulatedRadio();

    // The memory, firmware and fault code of a radio file (codeplug/RadioFile.h).
    bool load(const QString& path, QString* error);
    bool save(const QString& path, QString* error) const;
    static std::shared_ptr<SimulatedRadio> shared(const QString& path, QString* error);

    void setFirmware(const QByteArray& threeCharacters);
    QByteArray firmware() const;
    void setFaultCode(int code);
    int faultCode() const;
    void setFaults(const Faults& faults);
    Faults faults() const;
    void setRealClock(bool on);

    QByteArray memory(quint32 address, int length) const;
    void setMemory(quint32 address, const QByteArray& bytes);

    // Host side of the cable.
    bool hostWrite(const quint8* bytes, int n); // false once the cable is pulled
    // Waits up to timeoutMs for n bytes; -1 once the cable is pulled.
    int hostRead(quint8* buffer, int n, int timeoutMs);
    void purgeReceive();
    bool cablePulled() const;
    void reconnect();

    // For a server that passes the bytes on: those due by the clock now, and when the next is due.
    int takeDue(quint8* buffer, int max);
    qint64 nextDueUs() const; // -1 when nothing is queued

    qint64 nowUs() const;
    void sleepMs(int ms);

    // Frames the radio accepted, in arrival order; bytes the wire carried in both directions.
    QList<QByteArray> frames() const;
    void clearFrames();
    qint64 wireBytes() const;

private:
    struct Pending {
        qint64 due;
        quint8 byte;
    };
    void receive(quint8 byte, qint64 atUs);
    void answer(const QByteArray& frame, qint64 atUs);
    void send(QByteArray bytes, qint64 fromUs, bool answer);
    void enqueue(qint64 due, quint8 byte);
    int popDue(quint8* buffer, int max, qint64 untilUs, qint64& lastDue);
    qint64 clockUs() const;
    void sleepUntil(qint64 us);

    mutable std::mutex m_mutex;
    MemoryMap m_memory;
    QByteArray m_firmware = "R17";
    int m_faultCode = 0;
    Faults m_faults;
    bool m_realClock = false;
    qint64 m_virtualUs = 0;
    qint64 m_realStartNs = 0;
    qint64 m_txFreeUs = 0;
    qint64 m_lineFreeUs = 0;
    qint64 m_hostWritten = 0;
    qint64 m_received = 0;
    qint64 m_wireBytes = 0;
    int m_answers = 0;
    int m_memoryWrites = 0;
    bool m_pulled = false;
    std::deque<Pending> m_queue;
    QByteArray m_assembly;
    QList<QByteArray> m_frames;
};

} // namespace kivo
