#pragma once

#include "radio/Transport.h"

// Declared without its header, so files including this one do not depend on libftdi.
struct ftdi_context;

namespace kivo {

// The cable through libftdi1 (the USB chip's own protocol, bypassing the kernel's serial driver).
// With a serial number only the cable of that number counts, wherever it is plugged in.
class FtdiTransport : public Transport {
public:
    explicit FtdiTransport(const QString& serial = QString());
    ~FtdiTransport() override;

    int open(int index) override;
    QString openFailure() const override;
    int close() override;
    int setBaudRate(int rate) override;
    int setDataCharacteristics(int bits, int stopBits, int parity) override;
    int setFlowControl(int mode, int xon, int xoff) override;
    int setTimeouts(int readMs, int writeMs) override;
    int purge(int mask) override;
    int read(quint8* buffer, int n, int& got) override;
    int write(const quint8* buffer, int n, int& written) override;
    int countCables(int& count, int& firstIndex) override;

private:
    QString m_serial;
    ftdi_context* m_ftdi = nullptr;
    bool m_open = false;
    QString m_openFailure;
    // The same 120 ms that RadioLink::open passes to setTimeouts for both directions.
    int m_readTimeoutMs = 120;
};

} // namespace kivo
