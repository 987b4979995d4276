/*
 * Carries the link's transport calls to a SimulatedRadio in the same process. Calls on an open
 * cable first ask for one shared status, which tells a closed transport from a pulled cable, and
 * only then look at their own parameters. Bytes, purging and waiting are handed to the radio,
 * which owns the clock and the receive queue; only the open flag and the read timeout are kept
 * here.
 */
#include "radio/SimTransport.h"

#include "radio/SimulatedRadio.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

namespace kivo {

SimTransport::SimTransport(std::shared_ptr<SimulatedRadio> radio) : m_radio(std::move(radio)) {}

SimTransport::~SimTransport() = default;

int SimTransport::whenOpen() const
{
    // Tested first, so a closed transport reports TransportInvalidHandle even while the cable is
    // pulled.
    if (!m_open)
        return TransportInvalidHandle;
    return m_radio->cablePulled() ? TransportIoError : TransportOk;
}

int SimTransport::open(int)
{
    if (m_radio->cablePulled())
        return TransportDeviceNotFound;
    m_open = true;
    return TransportOk;
}

QString SimTransport::openFailure() const
{
    return m_radio->cablePulled() ? StringTable::Process().Format(Msg::NoCableFound, {QStringLiteral("sim")}) : QString();
}

int SimTransport::close()
{
    if (!m_open)
        return TransportInvalidHandle;
    // Cleared even when the cable is gone, so a second close gives TransportInvalidHandle.
    m_open = false;
    return m_radio->cablePulled() ? TransportIoError : TransportOk;
}

int SimTransport::setBaudRate(int rate)
{
    const int status = whenOpen();
    return status == TransportOk && rate != SimulatedRadio::BaudRate ? TransportInvalidParameter : status;
}

int SimTransport::setDataCharacteristics(int bits, int stopBits, int parity)
{
    const int status = whenOpen();
    return status == TransportOk && (bits != 8 || stopBits != 0 || parity != 0) ? TransportInvalidParameter : status;
}

int SimTransport::setFlowControl(int, int, int) { return whenOpen(); }

int SimTransport::setTimeouts(int readMs, int)
{
    const int status = whenOpen();
    if (status == TransportOk)
        m_readTimeoutMs = readMs;
    return status;
}

int SimTransport::purge(int mask)
{
    const int status = whenOpen();
    if (status == TransportOk && (mask & PurgeReceive))
        m_radio->purgeReceive();
    return status;
}

int SimTransport::read(quint8* buffer, int n, int& got)
{
    got = 0;
    const int status = whenOpen();
    if (status != TransportOk)
        return status;
    const int r = m_radio->hostRead(buffer, n, m_readTimeoutMs);
    // Only a pulled cable is an error; a timeout is TransportOk with got below n, possibly 0.
    if (r < 0)
        return TransportIoError;
    got = r;
    return TransportOk;
}

int SimTransport::write(const quint8* buffer, int n, int& written)
{
    written = 0;
    const int status = whenOpen();
    if (status != TransportOk)
        return status;
    // When the cable goes in mid-write, written stays 0 although the radio has taken the bytes
    // before that point.
    if (!m_radio->hostWrite(buffer, n))
        return TransportIoError;
    written = n;
    return TransportOk;
}

int SimTransport::countCables(int& count, int& firstIndex)
{
    count = m_radio->cablePulled() ? 0 : 1;
    if (count)
        firstIndex = 0;
    return TransportOk;
}

// Waits on the radio's clock, so with virtual time the pause takes no real time.
void SimTransport::pause(int ms) { m_radio->sleepMs(ms); }

} // namespace kivo
