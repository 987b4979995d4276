/*
 * Drives the cable's USB chip through one libftdi context and maps the library's results to
 * Transport codes. countCables() and open() enumerate separately, so an index from the first fits
 * the second only while the same devices stay attached. The setting, purging, reading and writing
 * methods answer TransportInvalidHandle until open() has succeeded. When a device cannot be
 * opened, the cause goes either to CableAccess, for a permission, or into m_openFailure as a text.
 */
#include "radio/FtdiTransport.h"

#include "radio/CableAccess.h"
#include "radio/CableInventory.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <chrono>
#include <ftdi.h>
#include <libusb.h>
#include <thread>

namespace kivo {

namespace {

std::optional<DeniedCable> deniedCable(libusb_device* dev)
{
    return CableAccess::deniedAt(libusb_get_bus_number(dev), libusb_get_device_address(dev));
}

// Visits every attached device of the chip's default ids with its product description. A device
// whose description cannot be read is skipped; the cable among them that this user may not open
// is noted, so that "no cable" can say why.
template <typename Visit>
int forEachDevice(ftdi_context* ftdi, Visit visit)
{
    ftdi_device_list* list = nullptr;
    const int found = ftdi_usb_find_all(ftdi, &list, 0, 0);
    // Zero devices is not a failure: the list stays null, nothing is visited and the result is
    // TransportOk.
    if (found < 0)
        return TransportOtherError;
    int index = 0;
    std::optional<DeniedCable> denied;
    // The index also advances past skipped devices, because open() counts them too. If the first
    // device is unreadable, the second is still visited as 1.
    for (ftdi_device_list* d = list; d; d = d->next, ++index) {
        char description[64] = {};
        char serial[64] = {};
        // The buffers start zeroed and the library is told one byte less, so the texts stay
        // terminated.
        if (ftdi_usb_get_strings(ftdi, d->dev, nullptr, 0, description, sizeof description - 1, serial, sizeof serial - 1) < 0) {
            // Keeps the first denied cable; later unreadable devices do not replace it.
            if (!denied)
                denied = deniedCable(d->dev);
            continue;
        }
        if (visit(index, d->dev, QByteArray(description), QString::fromUtf8(serial)))
            break;
    }
    // The device pointers belong to the list, so a visitor must not keep one beyond its call.
    ftdi_list_free(&list);
    CableAccess::noteDenied(denied);
    return TransportOk;
}

// Why the chip's device could not be opened: the program that holds it (its own node or the serial
// port the kernel made of it), else the library's reason.
QString openFailureOf(libusb_device* dev, const QString& reason)
{
    const int bus = libusb_get_bus_number(dev), address = libusb_get_device_address(dev);
    const QString node = CableInventory::usbNode(bus, address);
    const CableInventory inventory;
    QStringList devices = inventory.serialDevicesOf(bus, address);
    devices.prepend(node);
    // The USB node is asked about first, then the serial ports. A terminal program holding
    // /dev/ttyUSB0 is thus named even though nobody has the USB node open.
    for (const QString& device : devices)
        if (const QString busy = inventory.busyText(device); !busy.isEmpty())
            return busy;
    return CableInventory::withTopic(Msg::CableCannotOpen, StringTable::Process().Format(Msg::CableCannotOpen, {node, reason}));
}

} // namespace

FtdiTransport::FtdiTransport(const QString& serial) : m_serial(serial), m_ftdi(ftdi_new())
{
    // ftdi_new() can return null; m_open then never becomes true, which protects the methods that
    // check only that flag.
    if (m_ftdi)
        m_ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE; // the kernel driver returns on close
}

FtdiTransport::~FtdiTransport()
{
    if (m_open)
        close();
    if (m_ftdi)
        ftdi_free(m_ftdi);
}

int FtdiTransport::open(int index)
{
    // Cleared first so that a later success or permission failure does not show an older text.
    m_openFailure.clear();
    if (!m_ftdi)
        return TransportOtherError;
    if (m_open)
        close();
    // The index counts every attached device of the chip, as the enumeration does.
    int result = TransportDeviceNotFound;
    std::optional<DeniedCable> denied;
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(m_ftdi, &list, 0, 0) < 0)
        return TransportOtherError;
    int i = 0;
    for (ftdi_device_list* d = list; d; d = d->next, ++i) {
        // An index beyond the list leaves the result at TransportDeviceNotFound.
        if (i != index)
            continue;
        if (ftdi_usb_open_dev(m_ftdi, d->dev) == 0) {
            result = TransportOk;
        } else {
            denied = deniedCable(d->dev);
            result = denied ? TransportNoPermission : TransportDeviceNotOpened;
            // Must run before the list is freed, since it uses d->dev, and before another library
            // call can replace the error string. A denied cable gets no text here; its cause is
            // noted below.
            if (!denied)
                m_openFailure = openFailureOf(d->dev, QString::fromLocal8Bit(ftdi_get_error_string(m_ftdi)));
        }
        break;
    }
    ftdi_list_free(&list);
    if (denied)
        CableAccess::noteDenied(denied);
    if (result == TransportDeviceNotFound)
        m_openFailure = CableInventory::withTopic(Msg::NoCableFound, StringTable::Process().Format(Msg::NoCableFound, {QStringLiteral("USB")}));
    if (result != TransportOk)
        return result;
    m_open = true;
    // Every echo and answer is a turnaround; the chip's default 16 ms latency would dominate a read.
    ftdi_set_latency_timer(m_ftdi, 2);
    return TransportOk;
}

QString FtdiTransport::openFailure() const { return m_openFailure; }

int FtdiTransport::close()
{
    if (!m_open)
        return TransportInvalidHandle;
    // Cleared before the library call, so the handle counts as closed even when closing reports an
    // error.
    m_open = false;
    return ftdi_usb_close(m_ftdi) == 0 ? TransportOk : TransportIoError;
}

int FtdiTransport::setBaudRate(int rate)
{
    if (!m_open)
        return TransportInvalidHandle;
    return ftdi_set_baudrate(m_ftdi, rate) == 0 ? TransportOk : TransportInvalidParameter;
}

int FtdiTransport::setDataCharacteristics(int bits, int stopBits, int parity)
{
    if (!m_open)
        return TransportInvalidHandle;
    // Values other than 7 bits or 2 stop bits fall back to 8 and 1. Parity is cast unchecked, so
    // callers must pass libftdi's numbers: 0 none, 1 odd, 2 even, 3 mark, 4 space.
    const auto b = bits == 7 ? BITS_7 : BITS_8;
    const auto s = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
    const auto p = static_cast<ftdi_parity_type>(parity);
    return ftdi_set_line_property(m_ftdi, b, s, p) == 0 ? TransportOk : TransportIoError;
}

int FtdiTransport::setFlowControl(int mode, int, int)
{
    if (!m_open)
        return TransportInvalidHandle;
    // A mode other than 0 goes straight to libftdi and must be one of its SIO flow control values;
    // the two characters are ignored.
    return ftdi_setflowctrl(m_ftdi, mode == 0 ? SIO_DISABLE_FLOW_CTRL : mode) == 0 ? TransportOk : TransportIoError;
}

int FtdiTransport::setTimeouts(int readMs, int writeMs)
{
    if (!m_open)
        return TransportInvalidHandle;
    // This copy limits a whole read(), while usb_read_timeout limits one USB transfer within it. A
    // read can therefore overrun its deadline by the transfer that was under way.
    m_readTimeoutMs = readMs;
    m_ftdi->usb_read_timeout = readMs;
    m_ftdi->usb_write_timeout = writeMs;
    return TransportOk;
}

int FtdiTransport::purge(int mask)
{
    if (!m_open)
        return TransportInvalidHandle;
    // Both directions are tried even if the first flush fails, and either failure makes the result
    // nonzero.
    int result = 0;
    if (mask & PurgeReceive)
        result |= ftdi_tciflush(m_ftdi);
    if (mask & PurgeTransmit)
        result |= ftdi_tcoflush(m_ftdi);
    return result == 0 ? TransportOk : TransportIoError;
}

int FtdiTransport::read(quint8* buffer, int n, int& got)
{
    got = 0;
    if (!m_open)
        return TransportInvalidHandle;
    // The library returns what the chip has; keep asking until the count or the time-out is reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_readTimeoutMs);
    // With n = 5 and chunks of 2 and 3 bytes, got goes 0, 2, 5 and the loop ends. A time-out also
    // returns TransportOk, so callers must compare got with n. The clock is checked after reading,
    // so a time-out of 0 still asks the chip once.
    while (got < n) {
        const int r = ftdi_read_data(m_ftdi, buffer + got, n - got);
        if (r < 0)
            return TransportIoError;
        got += r;
        if (got >= n || std::chrono::steady_clock::now() >= deadline)
            break;
        // Pauses only when nothing came, to avoid spinning; after data the next request follows at
        // once.
        if (r == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return TransportOk;
}

int FtdiTransport::write(const quint8* buffer, int n, int& written)
{
    written = 0;
    if (!m_open)
        return TransportInvalidHandle;
    const int r = ftdi_write_data(m_ftdi, buffer, n);
    // On an error written stays 0, although libftdi may already have sent earlier chunks of a long
    // buffer.
    if (r < 0)
        return TransportIoError;
    written = r;
    return TransportOk;
}

int FtdiTransport::countCables(int& count, int& firstIndex)
{
    count = 0;
    if (!m_ftdi)
        return TransportOtherError;
    return forEachDevice(m_ftdi, [&](int index, libusb_device*, const QByteArray& description, const QString& serial) {
        if (isCableDescription(description) && (m_serial.isEmpty() || serial == m_serial)) {
            // firstIndex is set by the first match only and left untouched when there is none. For
            // another device followed by two cables, count becomes 2 and firstIndex 1.
            if (count == 0)
                firstIndex = index;
            ++count;
        }
        // Returning false keeps the enumeration going, which a full count needs.
        return false;
    });
}

} // namespace kivo
