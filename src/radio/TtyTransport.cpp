/*
 * Drives a serial cable through the kernel's tty interface: finds the device, claims it, puts the
 * line into raw mode and moves bytes under a time limit. open() looks the device up through
 * devices() and must succeed before settings or transfers work, since those methods answer
 * TransportInvalidHandle while m_fd is negative. The descriptor is non-blocking, so read() and
 * write() wait in poll() against a deadline built from the stored time-outs. Status codes report
 * failures, and openFailure() holds text for the user about the latest open.
 */
#include "radio/TtyTransport.h"

#include "radio/CableInventory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <asm/termbits.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

using Clock = std::chrono::steady_clock;

// The USB product string of a ttyUSB device: the "product" file of the USB device above its interface.
QByteArray usbProduct(const QString& ttyName)
{
    // The sysfs link resolves to something like .../1-2/1-2:1.0/ttyUSB0, so "product" turns up on
    // the third try, in 1-2. A link that does not resolve gives an empty path and skips the loop.
    QString dir = QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(ttyName)).canonicalFilePath();
    for (int up = 0; up < 4 && !dir.isEmpty(); ++up) {
        QFile product(dir + QStringLiteral("/product"));
        if (product.open(QIODevice::ReadOnly))
            return product.readAll().trimmed();
        dir = QFileInfo(dir).path();
    }
    return {};
}

// Clamped at 0 because poll() takes a negative time-out as "wait forever"; a passed deadline must
// become a mere check.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

QString format(int number, const QList<FormatArg>& args) { return StringTable::Process().Format(number, args); }

// Why path cannot be opened, after open(2) failed with error.
QString openFailureText(const QString& path, int error)
{
    if (error == ENOENT || error == ENODEV || error == ENXIO)
        return CableInventory::withTopic(Msg::NoCableFound, format(Msg::NoCableFound, {path}));
    // Without a text naming the cable as busy, EBUSY falls through to the general message at the
    // end.
    if (error == EBUSY)
        if (const QString busy = CableInventory().busyText(path); !busy.isEmpty())
            return busy;
    struct stat st {};
    // stat() needs no access to the device itself, so the owning group can still be named after
    // open was refused; a group without a name is shown by its number.
    if ((error == EACCES || error == EPERM) && ::stat(QFile::encodeName(path).constData(), &st) == 0) {
        const group* g = getgrgid(st.st_gid);
        const QString name = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        QString text = format(Msg::DeviceNotPermitted, {path, name, name});
        if (const QString hint = CableInventory().permissionHint(); !hint.isEmpty())
            text += QLatin1Char(' ') + hint;
        return CableInventory::withTopic(Msg::DeviceNotPermitted, text);
    }
    return format(Msg::CableCannotOpen, {path, QString::fromLocal8Bit(std::strerror(error))});
}

bool getTermios(int fd, termios2& t) { return ioctl(fd, TCGETS2, &t) == 0; }
// TCSETS2 acts at once without draining output, so bytes still queued may go out under the new
// settings.
bool setTermios(int fd, const termios2& t) { return ioctl(fd, TCSETS2, &t) == 0; }

} // namespace

TtyTransport::TtyTransport(const QString& path) : m_path(path) {}

TtyTransport::~TtyTransport()
{
    if (m_fd >= 0)
        close();
}

QStringList TtyTransport::devices() const
{
    if (!m_path.isEmpty())
        return QFileInfo::exists(m_path) ? QStringList{m_path} : QStringList{};
    QStringList found;
    // Device nodes are listed only with QDir::System. The order is by text, so ttyUSB10 comes
    // before ttyUSB2, and an index is valid only for the devices present at that moment.
    const auto names = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("ttyUSB*")}, QDir::System, QDir::Name);
    for (const QString& name : names)
        if (isCableDescription(usbProduct(name)))
            found << QStringLiteral("/dev/") + name;
    return found;
}

int TtyTransport::open(int index)
{
    if (m_fd >= 0)
        close();
    m_openFailure.clear();
    const QStringList list = devices();
    // value() gives an empty string for an index outside the list, which the next check reports as
    // no cable.
    const QString path = m_path.isEmpty() ? list.value(index) : m_path; // a named device ignores the index
    if (path.isEmpty()) {
        m_openFailure = CableInventory::withTopic(Msg::NoCableFound, format(Msg::NoCableFound, {QStringLiteral("/dev/ttyUSB*")}));
        return TransportDeviceNotFound;
    }
    // O_NONBLOCK leaves all waiting to poll(), O_NOCTTY keeps the cable from becoming the
    // controlling terminal, and O_CLOEXEC keeps started programs from inheriting the descriptor
    // and with it the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, since building the message makes calls that can change errno.
        const int error = errno;
        m_openFailure = openFailureText(path, error);
        if (error == ENOENT)
            return TransportDeviceNotFound;
        return error == EACCES || error == EPERM ? TransportNoPermission : TransportDeviceNotOpened;
    }
    // Two programs never share one cable: the terminal's exclusive mode (which root bypasses) and an
    // advisory lock on the device, which every instance of this program honours.
    if (ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        m_openFailure = CableInventory().busyText(path);
        if (m_openFailure.isEmpty())
            m_openFailure = CableInventory::withTopic(
                Msg::CableCannotOpen, format(Msg::CableCannotOpen, {path, QString::fromLocal8Bit(std::strerror(EBUSY))}));
        return TransportDeviceNotOpened;
    }
    termios2 t{};
    if (!getTermios(fd, t)) {
        ::close(fd);
        return TransportDeviceNotOpened;
    }
    // Raw mode: no echo, line editing or character translation may touch the bytes. The line
    // starts at 8 data bits, no parity, one stop bit, and CLOCAL ignores the modem status lines;
    // the speed is left to setBaudRate().
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag = CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (!setTermios(fd, t)) {
        ::close(fd);
        return TransportDeviceNotOpened;
    }
    // Low latency where the device offers it; a pseudo-terminal does not, which is fine.
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
    // Stored only once everything needed has succeeded, so a failed open leaves the object closed.
    m_fd = fd;
    return TransportOk;
}

QString TtyTransport::openFailure() const { return m_openFailure; }

int TtyTransport::close()
{
    if (m_fd < 0)
        return TransportInvalidHandle;
    ioctl(m_fd, TIOCNXCL);
    const int r = ::close(m_fd);
    // Forgotten even if close failed: Linux has released the number by then, and a second close
    // could hit an unrelated file.
    m_fd = -1;
    return r == 0 ? TransportOk : TransportIoError;
}

int TtyTransport::setBaudRate(int rate)
{
    termios2 t{};
    if (m_fd < 0)
        return TransportInvalidHandle;
    if (rate <= 0 || !getTermios(m_fd, t))
        return TransportInvalidParameter;
    t.c_cflag &= ~CBAUD;
    // BOTHER takes the speed as a plain number from c_ispeed and c_ospeed, so rates without a B
    // constant, such as 12345, can be requested. The shifted copy below does the same for the
    // input direction.
    t.c_cflag |= BOTHER;
    t.c_ispeed = t.c_ospeed = speed_t(rate);
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    return setTermios(m_fd, t) ? TransportOk : TransportIoError;
}

int TtyTransport::setDataCharacteristics(int bits, int stopBits, int parity)
{
    termios2 t{};
    if (m_fd < 0)
        return TransportInvalidHandle;
    if (!getTermios(m_fd, t))
        return TransportIoError;
    t.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD);
    // Values outside the known ones fall back: any bits but 7 mean 8, any stopBits but 2 mean one,
    // and parity other than 1 (odd) or 2 (even) means none.
    t.c_cflag |= bits == 7 ? CS7 : CS8;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (parity == 2)
        t.c_cflag |= PARENB;
    return setTermios(m_fd, t) ? TransportOk : TransportIoError;
}

int TtyTransport::setFlowControl(int mode, int, int)
{
    termios2 t{};
    if (m_fd < 0)
        return TransportInvalidHandle;
    if (!getTermios(m_fd, t))
        return TransportIoError;
    t.c_cflag &= ~CRTSCTS;
    // Software flow control stays off in every mode, so the bytes 0x11 and 0x13 pass as data; any
    // nonzero mode selects RTS/CTS.
    t.c_iflag &= ~(IXON | IXOFF);
    if (mode != 0)
        t.c_cflag |= CRTSCTS;
    return setTermios(m_fd, t) ? TransportOk : TransportIoError;
}

int TtyTransport::setTimeouts(int readMs, int writeMs)
{
    if (m_fd < 0)
        return TransportInvalidHandle;
    // Only stored here; each later read() or write() takes its limit for the whole call, not per
    // byte.
    m_readTimeoutMs = readMs;
    m_writeTimeoutMs = writeMs;
    return TransportOk;
}

int TtyTransport::purge(int mask)
{
    if (m_fd < 0)
        return TransportInvalidHandle;
    const int which = (mask & 3) == 3 ? TCIOFLUSH : (mask & PurgeReceive) ? TCIFLUSH : TCOFLUSH;
    return ioctl(m_fd, TCFLSH, which) == 0 ? TransportOk : TransportIoError;
}

int TtyTransport::read(quint8* buffer, int n, int& got)
{
    got = 0;
    if (m_fd < 0)
        return TransportInvalidHandle;
    // One deadline covers the whole call. With 120 ms and n = 8, if only 5 bytes arrive the result
    // is TransportOk with got = 5, so callers must compare got with n.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_readTimeoutMs);
    while (got < n) {
        // Polling comes first because, with VMIN and VTIME at 0, reading an empty queue can return
        // 0, which below counts as a lost device.
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (p.revents & (POLLERR | POLLNVAL)))
            return TransportIoError;
        if (ready == 0)
            break; // time-out: what came is the answer
        const ssize_t r = ::read(m_fd, buffer + got, size_t(n - got));
        if (r < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (r <= 0)
            return TransportIoError; // the device went away
        got += int(r);
    }
    return TransportOk;
}

int TtyTransport::write(const quint8* buffer, int n, int& written)
{
    written = 0;
    if (m_fd < 0)
        return TransportInvalidHandle;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_writeTimeoutMs);
    while (written < n) {
        // Writes before waiting, so poll() is needed only when the kernel's queue is full.
        // TransportOk means the bytes counted in written were queued, possibly fewer than n.
        const ssize_t r = ::write(m_fd, buffer + written, size_t(n - written));
        if (r > 0) {
            written += int(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR)
            return TransportIoError;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, remainingMs(deadline)) == 0)
            break;
    }
    return TransportOk;
}

int TtyTransport::countCables(int& count, int& firstIndex)
{
    count = int(devices().size());
    // devices() has already filtered the list, so the first cable is at 0; with none found,
    // firstIndex keeps the caller's value.
    if (count > 0)
        firstIndex = 0;
    return TransportOk;
}

} // namespace kivo
