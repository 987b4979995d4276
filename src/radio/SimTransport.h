/*
 * Declares a Transport that ends at a SimulatedRadio held by shared pointer, so several links can
 * talk to one radio and its memory outlives each of them.
 */
#pragma once

#include "radio/Transport.h"

#include <memory>

namespace kivo {

class SimulatedRadio;

// The cable to a simulated radio in this process.
class SimTransport : public Transport {
public:
    explicit SimTransport(std::shared_ptr<SimulatedRadio> radio);
    ~SimTransport() override;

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
    void pause(int ms) override;

    SimulatedRadio& radio() const { return *m_radio; }

private:
    int whenOpen() const;

    std::shared_ptr<SimulatedRadio> m_radio;
    // Separate from the radio's pulled state: this stays true when the cable goes during a run.
    bool m_open = false;
    // Milliseconds a read waits until setTimeouts replaces it; the write timeout is not kept.
    int m_readTimeoutMs = 120;
};

} // namespace kivo
