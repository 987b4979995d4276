#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

// Where the cable inventory looks: "/" on a real system; a test lays out sys/, dev/, proc/, usr/
// and etc/ below a folder of its own and names it in KIVOCPS_SYSTEM_ROOT.
struct SystemRoot {
    QString prefix; // "" for the real system

    static SystemRoot fromEnvironment();
    QString path(const QString& absolute) const { return prefix + absolute; }
    QString shown(const QString& inside) const; // a path below the prefix as the system names it
};

// One programming cable candidate this computer has.
struct CableEntry {
    enum class Kind { Usb, Serial };
    Kind kind = Kind::Usb;
    QString identity;  // the stable cable choice: "ftdi:SERIAL", "tty:/dev/serial/by-id/NAME"
    QString device;    // /dev/bus/usb/001/005 or /dev/ttyUSB0
    QString vendorId;  // four hex digits
    QString productId;
    QString manufacturer;
    QString product;
    QString serial;
    QString chip;          // "FTDI", "CH340", "CP210x", "PL2303" or "" for another maker's chip
    bool cableText = false; // its product text is a programming cable's

    bool looksLikeCable() const { return cableText; }
};

// A process that holds a device open.
struct DeviceHolder {
    qint64 pid = 0;
    QString name; // its command name
};

// Lists the cables, finds who holds one, and knows the system's parts that take serial adapters.
// Everything comes from sysfs, /dev and /proc, which any user may read.
//
//   CableInventory inventory;
//   for (const CableEntry& c : inventory.list()) ...
//   inventory.holdersOf("/dev/ttyUSB0")   // {{812, "brltty"}}
class CableInventory {
public:
    explicit CableInventory(SystemRoot root = SystemRoot::fromEnvironment());

    // The chip's USB cables first (by bus position), then the serial ports (by name).
    QList<CableEntry> list() const;
    // The entries that are programming cables.
    QList<CableEntry> cables() const;
    // The entry a stored choice names, if attached.
    std::optional<CableEntry> find(const QString& identity) const;
    // The tty devices of the USB device at a bus address.
    QStringList serialDevicesOf(int bus, int address) const;

    // The entries a cable choice may use ("ftdi", "tty", "ftdi:SERIAL", "tty:PATH").
    QList<CableEntry> usableBy(const QString& choice) const;
    // Before a transfer: the several-cables warning naming them when a choice of any cable meets
    // more than one, else "".
    QString severalCablesFor(const QString& choice) const;

    QList<DeviceHolder> holdersOf(const QString& device) const;
    bool udevRuleInstalled() const;
    bool brailleDaemonInstalled() const;

    // The device node of the USB device at a bus address, /dev/bus/usb/001/005.
    static QString usbNode(int bus, int address);
    // The chip family by USB ids, "" when it is none the braille daemon claims.
    static QString chipOf(const QString& vendorId, const QString& productId);

    // Texts, each a numbered message with its help topic.
    QString busyText(const QString& device) const;      // names the holder; "" when none is found
    QString permissionHint() const;                    // the rule's absence, or ""
    QString brailleWarning() const;                    // a serial cable the daemon may take, or ""
    static QString severalCablesText(const QList<CableEntry>& cables);
    static QString describe(const CableEntry& entry);  // one line of the list
    static QString noAnswerText(const QString& tracePath);

    // A message of a cable cause with the line that names its help topic; the text unchanged for
    // a message of no such cause.
    static QString withTopic(int messageNumber, const QString& text);
    // The help page a text names that way ("cable.htm#busy"), or "".
    static QString helpPageIn(const QString& text);

private:
    SystemRoot m_root;
};

} // namespace kivo
