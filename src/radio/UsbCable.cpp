/*
 * Wraps a driver so that callers get true/false or byte counts, with the failing status kept
 * aside. Calls on the line go to the driver only while the cable is open; counting needs just a
 * driver. check() records failures and leaves the status alone on success, so an earlier failure
 * stays visible until a successful open() or a short transfer replaces it.
 */
#include "radio/UsbCable.h"

namespace kivo {

UsbCable::UsbCable(std::unique_ptr<Transport> transport) : m_transport(std::move(transport)) {}

UsbCable::~UsbCable()
{
    if (m_open && m_transport)
        m_transport->close();
}

std::atomic<int>& UsbCable::deviceIndex()
{
    // One index for the whole process, atomic so that threads can share it.
    static std::atomic<int> index{0};
    return index;
}

bool UsbCable::check(int status)
{
    if (status == TransportOk)
        return true;
    m_status = status;
    return false;
}

bool UsbCable::open(int index)
{
    if (!m_transport)
        return check(TransportDeviceNotFound);
    if (m_open) {
        check(m_transport->close());
        m_open = false; // a failed close drops the old handle all the same
    }
    if (!check(m_transport->open(index)))
        return false;
    // A new handle starts clean: the status of a failed earlier try would stop all its traffic.
    m_status = TransportOk;
    m_open = true;
    return true;
}

bool UsbCable::close()
{
    // After a failed close the cable still counts as open, so the destructor or the next open()
    // closes it again.
    if (!m_open || !check(m_transport->close()))
        return false;
    m_open = false;
    return true;
}

bool UsbCable::setBaudRate(int rate) { return m_open && check(m_transport->setBaudRate(rate)); }

bool UsbCable::setDataCharacteristics(int bits, int stopBits, int parity)
{
    return m_open && check(m_transport->setDataCharacteristics(bits, stopBits, parity));
}

bool UsbCable::setFlowControl(int mode, int xon, int xoff)
{
    return m_open && check(m_transport->setFlowControl(mode, xon, xoff));
}

bool UsbCable::setTimeouts(int readMs, int writeMs)
{
    return m_open && check(m_transport->setTimeouts(readMs, writeMs));
}

bool UsbCable::purge(int mask) { return m_open && check(m_transport->purge(mask)); }

int UsbCable::read(quint8* buffer, int n)
{
    if (!m_open)
        return 0;
    int got = 0;
    const int status = m_transport->read(buffer, n, got);
    // Too few bytes with TransportOk means a time-out. Storing the status then lets the caller
    // tell this from a driver error: 5 of 8 bytes returned and status() at TransportOk.
    if (status != TransportOk || got < n)
        m_status = status;
    return got;
}

int UsbCable::write(const quint8* buffer, int n)
{
    if (!m_open)
        return 0;
    int written = 0;
    const int status = m_transport->write(buffer, n, written);
    if (status != TransportOk || written < n)
        m_status = status;
    return written;
}

int UsbCable::countCables(int& firstIndex)
{
    if (!m_transport)
        return 0;
    int count = 0;
    if (!check(m_transport->countCables(count, firstIndex)))
        return 0;
    return count;
}

} // namespace kivo
