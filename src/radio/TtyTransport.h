#pragma once

#include "radio/Transport.h"

#include <QStringList>

namespace kivo {

// The cable through a serial device of the kernel. With a path that device is the one cable;
// without, the /dev/ttyUSB* devices whose USB product string is a cable description.
class TtyTransport : public Transport {
public:
    explicit TtyTransport(const QString& path = QString());
    ~TtyTransport() override;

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
    QStringList devices() const;

    QString m_path;
    int m_fd = -1;
    QString m_openFailure;
    int m_readTimeoutMs = 120;
    int m_writeTimeoutMs = 120;
};

} // namespace kivo
