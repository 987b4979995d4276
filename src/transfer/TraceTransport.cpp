/*
 * Wraps a cable driver and records its traffic in a trace. TraceTransport calls the inner driver
 * first, then logs the outcome and returns the inner status unchanged; flow control, timeouts,
 * cable counting and pauses pass through without a line. TraceLog writes under a mutex and holds
 * the clock and frame number, so transports that share a log share both. Lines that arrive while
 * the file is not open are dropped.
 */
#include "transfer/TraceTransport.h"

#include <QDateTime>

namespace kivo {

bool TraceLog::open(const QString& path, QString* error)
{
    std::lock_guard lock(m_mutex);
    m_file.setFileName(path);
    // Every byte includes the radio's password: a new trace is private, as a backup is.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = QStringLiteral("cannot open the trace file %1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_clock.start();
    // The file is appended to, so this header marks where a new trace begins and its times start
    // again from zero.
    m_file.write(QStringLiteral("# transfer trace begun %1; time in microseconds since then\n")
                     .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                     .toUtf8());
    m_file.flush();
    return true;
}

void TraceLog::line(const QString& what, const quint8* bytes, int n, bool startsFrame)
{
    std::lock_guard lock(m_mutex);
    if (!m_file.isOpen())
        return;
    // Counted before the line is built, so a write carries its own new number; lines ahead of the
    // first write show frame 0.
    if (startsFrame)
        ++m_frame;
    QByteArray text = QByteArray::number(m_clock.nsecsElapsed() / 1000).rightJustified(12) + " frame " +
                      QByteArray::number(m_frame).rightJustified(6) + ' ' + what.toUtf8();
    // bytes is touched only when n is above zero, which lets callers leave it null. A byte of 10
    // prints as "0A".
    for (int i = 0; i < n; ++i)
        text += ' ' + QByteArray::number(bytes[i], 16).rightJustified(2, '0').toUpper();
    text += '\n';
    m_file.write(text);
    // Flushed line by line, so that the trace up to a crash is not left in the file's buffer.
    m_file.flush();
}

TraceTransport::TraceTransport(std::unique_ptr<Transport> inner, std::shared_ptr<TraceLog> log)
    : m_inner(std::move(inner)), m_log(std::move(log))
{
}

// The inner call is an argument here and has finished before the line is written, so the logged
// time is the end of the operation, not its start.
int TraceTransport::noted(const QString& what, int status)
{
    m_log->line(QStringLiteral("%1 -> status %2").arg(what).arg(status));
    return status;
}

int TraceTransport::open(int index) { return noted(QStringLiteral("open %1").arg(index), m_inner->open(index)); }
int TraceTransport::close() { return noted(QStringLiteral("close"), m_inner->close()); }
int TraceTransport::setBaudRate(int rate) { return noted(QStringLiteral("baud %1").arg(rate), m_inner->setBaudRate(rate)); }
int TraceTransport::setDataCharacteristics(int bits, int stopBits, int parity)
{
    return noted(QStringLiteral("data bits %1 stop %2 parity %3").arg(bits).arg(stopBits).arg(parity),
                 m_inner->setDataCharacteristics(bits, stopBits, parity));
}
int TraceTransport::setFlowControl(int mode, int xon, int xoff) { return m_inner->setFlowControl(mode, xon, xoff); }
int TraceTransport::setTimeouts(int readMs, int writeMs) { return m_inner->setTimeouts(readMs, writeMs); }
int TraceTransport::purge(int mask) { return noted(QStringLiteral("purge %1").arg(mask), m_inner->purge(mask)); }

int TraceTransport::read(quint8* buffer, int n, int& got)
{
    const int status = m_inner->read(buffer, n, got);
    // Bytes that came before a failure are logged with its status, and a failure without bytes
    // still gets a line; a negative count is taken as none.
    if (got > 0 || status != TransportOk)
        m_log->line(status == TransportOk ? QStringLiteral("<") : QStringLiteral("< status %1").arg(status), buffer, qMax(got, 0));
    else
        m_log->line(QStringLiteral("< nothing (wanted %1)").arg(n));
    return status;
}

int TraceTransport::write(const quint8* buffer, int n, int& written)
{
    const int status = m_inner->write(buffer, n, written);
    // Only what went out is traced; a short write says how much was meant.
    QString what = status == TransportOk ? QStringLiteral(">") : QStringLiteral("> status %1").arg(status);
    // With 5 of 8 bytes written, the line says "(5 of 8)" and shows those five.
    if (written < n)
        what += QStringLiteral(" (%1 of %2)").arg(qMax(written, 0)).arg(n);
    // The bound keeps the logged count between 0 and n, within the buffer. Each write starts a
    // frame, even one that failed or sent nothing.
    m_log->line(what, buffer, qBound(0, written, n), true);
    return status;
}

int TraceTransport::countCables(int& count, int& firstIndex) { return m_inner->countCables(count, firstIndex); }
void TraceTransport::pause(int ms) { m_inner->pause(ms); }

} // namespace kivo
