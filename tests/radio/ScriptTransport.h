/*
 * Plays both ends of a radio cable in memory, so code that talks through a Transport can run
 * without hardware. A write queues its own bytes and then one answer in a single buffer, which
 * reads drain from the front. Once the script is used up, a write leaves just its echo.
 */
#pragma once

#include "radio/Transport.h"

#include <QByteArray>
#include <QList>

namespace kivo::test {

// A cable that echoes every write and then offers the next scripted answer; written frames are kept.
class ScriptTransport : public Transport {
public:
    explicit ScriptTransport(QList<QByteArray> answers) : m_answers(std::move(answers)) {}

    // Owned by the caller and must outlive the writes; while null, frames are not recorded.
    QList<QByteArray>* written = nullptr; // where the frames go, if set

    int open(int) override { return TransportOk; }
    int close() override { return TransportOk; }
    int setBaudRate(int) override { return TransportOk; }
    int setDataCharacteristics(int, int, int) override { return TransportOk; }
    int setFlowControl(int, int, int) override { return TransportOk; }
    int setTimeouts(int, int) override { return TransportOk; }
    int purge(int) override
    {
        // Drops unread bytes; answers not yet offered stay in the script.
        m_pending.clear();
        return TransportOk;
    }
    int read(quint8* buffer, int n, int& got) override
    {
        // May be less than n, and 0 with TransportOk when nothing is pending.
        got = std::min<int>(n, int(m_pending.size()));
        std::copy_n(m_pending.constData(), got, reinterpret_cast<char*>(buffer));
        m_pending.remove(0, got);
        return TransportOk;
    }
    int write(const quint8* buffer, int n, int& done) override
    {
        const QByteArray frame(reinterpret_cast<const char*>(buffer), n);
        if (written)
            written->append(frame);
        m_pending += frame;
        if (!m_answers.isEmpty())
            m_pending += m_answers.takeFirst();
        done = n;
        return TransportOk;
    }
    int countCables(int& count, int& first) override
    {
        count = 1;
        first = 0;
        return TransportOk;
    }
    void pause(int) override {}

private:
    QList<QByteArray> m_answers;
    QByteArray m_pending;
};

} // namespace kivo::test
