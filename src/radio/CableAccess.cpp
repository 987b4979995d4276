/*
 * Finds a programming cable that is attached but whose device node this user may not read and
 * write. firstDenied walks the USB folders of sysfs and hands each one its caller's condition
 * accepts to deniedCable, which checks vendor, product text, position and access in turn. The last
 * finding is kept for the whole process behind a mutex, so one thread can note it and another can
 * read it.
 */
#include "radio/CableAccess.h"

#include "radio/CableInventory.h"
#include "radio/Transport.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>

#include <mutex>
#include <unistd.h>

namespace kivo {

namespace {

// A file that cannot be opened gives an empty text, which fails the vendor test and reads as
// number 0. Trimming removes the line end that sysfs puts after a value.
QByteArray attribute(const QString& device, const char* name)
{
    QFile f(device + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(256).trimmed();
}

bool mayOpenNode(const QString& node)
{
    return ::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0;
}

// The cable of sysfs device folder, when it is one of the chip's vendor with a cable's product text.
std::optional<DeniedCable> deniedCable(const QString& device, const CableAccess::Roots& roots)
{
    if (attribute(device, "idVendor") != "0403")
        return std::nullopt;
    const QByteArray product = attribute(device, "product");
    if (!Transport::isCableDescription(product))
        return std::nullopt;
    const int bus = attribute(device, "busnum").toInt();
    const int address = attribute(device, "devnum").toInt();
    // Bus and device numbers start at 1, so 0 means the attribute was missing or unreadable.
    if (bus <= 0 || address <= 0)
        return std::nullopt;
    // Both numbers are padded to three digits, as the node names are: bus 1, device 7 is
    // /dev/bus/usb/001/007.
    const QString node = QStringLiteral("%1/bus/usb/%2/%3")
                             .arg(roots.dev)
                             .arg(bus, 3, 10, QLatin1Char('0'))
                             .arg(address, 3, 10, QLatin1Char('0'));
    const bool mayOpen = roots.mayOpen ? roots.mayOpen(node) : mayOpenNode(node);
    if (mayOpen)
        return std::nullopt;
    return DeniedCable{QString::fromUtf8(product), node};
}

template <typename Match>
std::optional<DeniedCable> firstDenied(const CableAccess::Roots& roots, Match match)
{
    const QDir devices(roots.sys + QStringLiteral("/bus/usb/devices"));
    // Sorting by name makes the first match the same from call to call.
    for (const QString& name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString device = devices.filePath(name);
        if (!match(device))
            continue;
        if (auto cable = deniedCable(device, roots))
            return cable;
    }
    return std::nullopt;
}

std::mutex& lastMutex()
{
    static std::mutex m;
    return m;
}

std::optional<DeniedCable>& last()
{
    static std::optional<DeniedCable> cable;
    return cable;
}

} // namespace

std::optional<DeniedCable> CableAccess::deniedAt(int bus, int address, const Roots& roots)
{
    // A device at this position that is no cable, or that may be opened, gives no result.
    return firstDenied(roots, [&](const QString& device) {
        return attribute(device, "busnum").toInt() == bus && attribute(device, "devnum").toInt() == address;
    });
}

std::optional<DeniedCable> CableAccess::findDenied(const Roots& roots)
{
    return firstDenied(roots, [](const QString&) { return true; });
}

QString CableAccess::text(const DeniedCable& cable)
{
    QString text = StringTable::Process().Format(Msg::CableNotPermitted, {cable.description, cable.node});
    // The hint is optional and is added before withTopic receives the finished text.
    if (const QString hint = CableInventory().permissionHint(); !hint.isEmpty())
        text += QLatin1Char(' ') + hint;
    return CableInventory::withTopic(Msg::CableNotPermitted, text);
}

void CableAccess::noteDenied(const std::optional<DeniedCable>& cable)
{
    std::lock_guard lock(lastMutex());
    // An empty value clears what was noted before.
    last() = cable;
}

std::optional<DeniedCable> CableAccess::lastDenied()
{
    std::lock_guard lock(lastMutex());
    // The copy is made while the lock is held, so a later noteDenied does not change it.
    return last();
}

} // namespace kivo
