#pragma once

#include "radio/Transport.h"

#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <mutex>

namespace kivo {

// Where a transfer trace goes: one line per cable operation with the time since the trace began,
// the frame the bytes belong to (each host write starts the next frame; the echo and answer that
// follow count to it), the direction and the bytes. Shared by every link of one command.
class TraceLog {
public:
    // Appends to path; false with error set when it cannot be opened.
    bool open(const QString& path, QString* error = nullptr);
    void line(const QString& what, const quint8* bytes = nullptr, int n = 0, bool startsFrame = false);
    QString path() const { return m_file.fileName(); }

private:
    std::mutex m_mutex;
    QFile m_file;
    QElapsedTimer m_clock;
    qint64 m_frame = 0;
};

// A cable driver that records everything its inner driver moves.
class TraceTransport : public Transport {
public:
    TraceTransport(std::unique_ptr<Transport> inner, std::shared_ptr<TraceLog> log);

    int open(int index) override;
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

private:
    int noted(const QString& what, int status);

    std::unique_ptr<Transport> m_inner;
    std::shared_ptr<TraceLog> m_log;
};

} // namespace kivo
