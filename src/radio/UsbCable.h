#pragma once

#include "radio/Transport.h"

#include <atomic>
#include <memory>

namespace kivo {

// One programming cable: every driver call becomes true/false and the last failing status is kept.
class UsbCable {
public:
    explicit UsbCable(std::unique_ptr<Transport> transport);
    ~UsbCable();

    bool open(int index);
    bool close();
    bool setBaudRate(int rate);
    bool setDataCharacteristics(int bits, int stopBits, int parity);
    bool setFlowControl(int mode, int xon, int xoff);
    bool setTimeouts(int readMs, int writeMs);
    bool purge(int mask);
    int read(quint8* buffer, int n);
    int write(const quint8* buffer, int n);
    // The number of recognised cables; the first one's index goes to firstIndex.
    int countCables(int& firstIndex);

    bool isOpen() const { return m_open; }
    int status() const { return m_status; }
    int connected() const { return m_connected; }
    void setConnected(int connected) { m_connected = connected; }
    Transport* transport() const { return m_transport.get(); }

    // The index of the first recognised cable of the last count; every transfer opens it.
    static std::atomic<int>& deviceIndex();

private:
    bool check(int status);

    std::unique_ptr<Transport> m_transport;
    bool m_open = false;
    int m_status = TransportOk;
    int m_connected = 0;
};

} // namespace kivo
