#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kivo {

// Status values of a cable driver, in the numbering of the cable chip's own library; 0 is success.
enum TransportStatus {
    TransportOk = 0,
    TransportInvalidHandle = 1,
    TransportDeviceNotFound = 2,
    TransportDeviceNotOpened = 3,
    TransportIoError = 4,
    TransportInvalidParameter = 6,
    TransportOtherError = 18,
    // Ours, beyond the library's numbers: the system keeps the cable from this user (see CableAccess).
    TransportNoPermission = 64,
};

// The operations of one programming cable. Every call answers a status; a driver never throws.
class Transport {
public:
    virtual ~Transport();

    virtual int open(int index) = 0;
    virtual int close() = 0;
    virtual int setBaudRate(int rate) = 0;
    virtual int setDataCharacteristics(int bits, int stopBits, int parity) = 0;
    virtual int setFlowControl(int mode, int xon, int xoff) = 0;
    virtual int setTimeouts(int readMs, int writeMs) = 0;
    virtual int purge(int mask) = 0;
    // Waits at most the read time-out for n bytes; got tells how many came.
    virtual int read(quint8* buffer, int n, int& got) = 0;
    virtual int write(const quint8* buffer, int n, int& written) = 0;
    // Counts the recognised cables; firstIndex is set only when one is found.
    virtual int countCables(int& count, int& firstIndex) = 0;

    // Why the last open failed, as the user should read it; empty when the status says all there is
    // (the link then speaks of a communication error).
    virtual QString openFailure() const;

    // Pauses the caller on the line's clock (a simulated line may run on a virtual clock).
    virtual void pause(int ms);

    // The two product descriptions of a programming cable (exact, case-sensitive, whole string).
    static bool isCableDescription(const QByteArray& description);
};

enum PurgeMask { PurgeReceive = 1, PurgeTransmit = 2 };

// The driver for a cable choice "ftdi", "tty", "tty:PATH" or "sim:RADIOFILE[,option...]"; an empty
// choice means KIVOCPS_CABLE, else "ftdi". Null (with the reason in error) for a choice it cannot serve.
std::unique_ptr<Transport> makeTransport(const QString& spec, QString* error = nullptr);

// The same for a transfer: never null. A choice it cannot serve gives a driver whose every open
// fails with the reason as its openFailure(), so the transfer shows that reason.
std::unique_ptr<Transport> cableTransport(const QString& choice);

// The cable choice of this process when none is given: KIVOCPS_CABLE, else "ftdi".
QString defaultCableSpec();

} // namespace kivo
