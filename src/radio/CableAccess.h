#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kivo {

// An attached programming cable that this user may not open.
struct DeniedCable {
    QString description; // the cable's product text
    QString node;        // its device node, /dev/bus/usb/BUS/DEVICE
};

// Where CableAccess looks: the system's own folders, or a test's.
struct CableAccessRoots {
    QString sys = QStringLiteral("/sys");
    QString dev = QStringLiteral("/dev");
    std::function<bool(const QString& node)> mayOpen; // default: access(2) for reading and writing
};

// Tells a cable that the system keeps from this user apart from no cable at all. Everything comes
// from sysfs, which anyone may read, so it works where the cable's own descriptors cannot be read.
class CableAccess {
public:
    using Roots = CableAccessRoots;

    // The cable at USB bus/address, when it is a programming cable this user may not open.
    static std::optional<DeniedCable> deniedAt(int bus, int address, const Roots& roots = Roots());
    // The first such cable attached.
    static std::optional<DeniedCable> findDenied(const Roots& roots = Roots());

    // The message that names the cable and says how to get access.
    static QString text(const DeniedCable& cable);

    // The denied cable a driver of this process met last (or none); a failed open names it.
    static void noteDenied(const std::optional<DeniedCable>& cable);
    static std::optional<DeniedCable> lastDenied();
};

} // namespace kivo
