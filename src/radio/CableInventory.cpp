/*
 * Scans sysfs, /dev and /proc below m_root for USB devices and serial ports, and turns the
 * findings into messages for the user. list() builds the entries; cables(), find(), usableBy() and
 * brailleWarning() filter a fresh list() per call, so results can differ when a cable is plugged
 * in between. holdersOf() walks /proc and feeds busyText(). Messages pass through withTopic(),
 * which appends a help line that helpPageIn() later recognises, so the two must build that line
 * alike.
 */
#include "radio/CableInventory.h"

#include "radio/Transport.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kivo {

namespace {

const StringTable& strings() { return StringTable::Process(); }

// An attribute that cannot be opened and one that is blank both give an empty string. Trimming
// removes the newline sysfs puts at the end, which would break the id comparisons.
QString attribute(const QString& folder, const char* name)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(256).trimmed());
}

// The USB device folder above a tty's interface: the first parent with idVendor.
QString usbDeviceAbove(const QString& folder)
{
    // Resolving the links first matters: the parents of the class path are only /sys/class/tty,
    // while the real path climbs the device tree. A path that does not exist resolves to "", and
    // the loop is skipped.
    QString dir = QFileInfo(folder).canonicalFilePath();
    // Looks at six folders at most and stops at "/". From .../1-2/1-2:1.0/ttyUSB0 the third look
    // finds idVendor in .../1-2.
    for (int up = 0; up < 6 && dir.size() > 1; ++up) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor")))
            return dir;
        dir = QFileInfo(dir).path();
    }
    return {};
}

void fillUsb(CableEntry& entry, const QString& usb)
{
    entry.vendorId = attribute(usb, "idVendor");
    entry.productId = attribute(usb, "idProduct");
    entry.manufacturer = attribute(usb, "manufacturer");
    entry.product = attribute(usb, "product");
    entry.serial = attribute(usb, "serial");
    // Needs both ids read above; with either one missing, chipOf() gets an empty string for it.
    entry.chip = CableInventory::chipOf(entry.vendorId, entry.productId);
    entry.cableText = Transport::isCableDescription(entry.product.toUtf8());
}

// The list refers to an array that lives as long as the table only because it is initialised in
// place; a copied list does not keep its elements alive.
struct Topic {
    int title;
    const char* anchor;
    std::initializer_list<int> messages;
};

// The searches take the first row that fits, so a message number belongs in one row only.
const Topic kTopics[] = {
    {Msg::TopicNotFound, "notfound", {Msg::NoCableFound, Msg::NoCablesListed, Msg::CableChoiceAbsent, Msg::FindNone}},
    {Msg::TopicBusy, "busy", {Msg::CableBusy, Msg::CableCannotOpen}},
    {Msg::TopicBraille, "braille", {Msg::CableBusyBraille, Msg::BrailleWarning}},
    {Msg::TopicModem, "modemmanager", {Msg::CableBusyModem}},
    {Msg::TopicPermission, "permissions", {Msg::CableNotPermitted, Msg::DeviceNotPermitted, Msg::UdevRuleMissing}},
    {Msg::TopicNoAnswer, "noanswer", {Msg::CommunicationError, Msg::NoAnswerChecks}},
    {Msg::TopicSeveral, "several", {Msg::SeveralCables, Msg::SeveralCablesNamed}},
};

// The pointer leads into the static table and stays valid; nullptr means the message has no help
// topic.
const Topic* topicOf(int messageNumber)
{
    for (const Topic& t : kTopics)
        for (int m : t.messages)
            if (m == messageNumber)
                return &t;
    return nullptr;
}

} // namespace

SystemRoot SystemRoot::fromEnvironment()
{
    QString prefix = qEnvironmentVariable("KIVOCPS_SYSTEM_ROOT");
    // path() appends names that begin with "/", and shown() compares with prefix + "/", so a
    // trailing slash would break both. "/tmp/t/" becomes "/tmp/t", and "/" becomes "", the real
    // system.
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return SystemRoot{prefix};
}

QString SystemRoot::shown(const QString& inside) const
{
    // The slash in the comparison keeps a prefix /tmp/t from matching /tmp/test/dev. With that
    // prefix /tmp/t/dev/ttyUSB0 becomes /dev/ttyUSB0; a path outside it comes back unchanged.
    return !prefix.isEmpty() && inside.startsWith(prefix + QLatin1Char('/')) ? inside.mid(prefix.size()) : inside;
}

QString CableInventory::usbNode(int bus, int address)
{
    return QStringLiteral("/dev/bus/usb/%1/%2").arg(bus, 3, 10, QLatin1Char('0')).arg(address, 3, 10, QLatin1Char('0'));
}

CableInventory::CableInventory(SystemRoot root) : m_root(std::move(root)) {}

// Compares in lower case, so "1A86" with "7523" gives CH340. Vendor 0403 is accepted with any
// product id, the other vendors only with the listed products.
QString CableInventory::chipOf(const QString& vendorId, const QString& productId)
{
    const QString v = vendorId.toLower(), p = productId.toLower();
    if (v == QLatin1String("0403"))
        return QStringLiteral("FTDI");
    if (v == QLatin1String("1a86") && (p == QLatin1String("7523") || p == QLatin1String("5523") || p == QLatin1String("7522")))
        return QStringLiteral("CH340");
    if (v == QLatin1String("10c4") && (p == QLatin1String("ea60") || p == QLatin1String("ea70") || p == QLatin1String("ea71")))
        return QStringLiteral("CP210x");
    if (v == QLatin1String("067b") && (p == QLatin1String("2303") || p == QLatin1String("23a3") || p == QLatin1String("23c3")))
        return QStringLiteral("PL2303");
    return {};
}

QList<CableEntry> CableInventory::list() const
{
    QList<CableEntry> found;
    // The chip's USB devices, as the USB driver opens them.
    const QDir usb(m_root.path(QStringLiteral("/sys/bus/usb/devices")));
    // Names sort as text, so 1-10 comes before 1-2.
    for (const QString& name : usb.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString folder = usb.filePath(name);
        // A colon marks an interface folder such as 1-2:1.0, not a device. Only vendor 0403 passes
        // here; adapters of other makers appear just as serial ports below. A device that also has
        // a ttyUSB port yields two entries, one of each kind.
        if (name.contains(QLatin1Char(':')) || attribute(folder, "idVendor") != QLatin1String("0403"))
            continue;
        CableEntry entry;
        entry.kind = CableEntry::Kind::Usb;
        fillUsb(entry, folder);
        // The kernel gives a new devnum at each plug-in, so this path is good for opening now but
        // not for storing.
        entry.device = usbNode(attribute(folder, "busnum").toInt(), attribute(folder, "devnum").toInt());
        // The serial number is what stays when the cable moves to another socket.
        entry.identity = QStringLiteral("ftdi:") + (entry.serial.isEmpty() ? name : entry.serial);
        found << entry;
    }

    // The serial ports by their stable names; a port without one by its kernel name.
    QHash<QString, QString> byId; // device → its /dev/serial/by-id link
    const QDir links(m_root.path(QStringLiteral("/dev/serial/by-id")));
    for (const QFileInfo& link : links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Links are resolved and stripped of the prefix so that the keys read like entry.device
        // below, for example /dev/ttyUSB0.
        const QString target = m_root.shown(link.canonicalFilePath());
        // A dangling link resolves to "" and is passed over. When two links lead to one port, the
        // first by name wins, which keeps the identity the same from run to run.
        if (!target.isEmpty() && !byId.contains(target))
            byId.insert(target, m_root.shown(link.absoluteFilePath()));
    }
    const QDir ttys(m_root.path(QStringLiteral("/sys/class/tty")));
    const QStringList patterns = {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
    for (const QString& name : ttys.entryList(patterns, QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString usbFolder = usbDeviceAbove(ttys.filePath(name) + QStringLiteral("/device"));
        CableEntry entry;
        entry.kind = CableEntry::Kind::Serial;
        // A port with no USB parent is still listed, but with empty ids and cableText false, so
        // cables() leaves it out.
        if (!usbFolder.isEmpty())
            fillUsb(entry, usbFolder);
        entry.device = QStringLiteral("/dev/") + name;
        entry.identity = QStringLiteral("tty:") + byId.value(entry.device, entry.device);
        found << entry;
    }
    return found;
}

QList<CableEntry> CableInventory::cables() const
{
    QList<CableEntry> result;
    for (const CableEntry& entry : list())
        if (entry.looksLikeCable())
            result << entry;
    return result;
}

std::optional<CableEntry> CableInventory::find(const QString& identity) const
{
    // A by-id port is also found by its kernel name: "tty:/dev/ttyUSB0" matches even when its
    // identity is the /dev/serial/by-id link.
    for (const CableEntry& entry : list())
        if (entry.identity == identity || QStringLiteral("tty:") + entry.device == identity)
            return entry;
    return std::nullopt;
}

QList<CableEntry> CableInventory::usableBy(const QString& choice) const
{
    QList<CableEntry> result;
    for (const CableEntry& e : list()) {
        const bool usb = e.kind == CableEntry::Kind::Usb;
        // The general choices "ftdi" and "tty" demand a cable's product text. A choice naming one
        // entry does not, so a user can pick an adapter that list() shows but cables() leaves out.
        if ((choice == QLatin1String("ftdi") && usb && e.looksLikeCable())
            || (choice == QLatin1String("tty") && !usb && e.looksLikeCable())
            || e.identity == choice || (!usb && QStringLiteral("tty:") + e.device == choice))
            result << e;
    }
    return result;
}

QString CableInventory::severalCablesFor(const QString& choice) const
{
    // A choice of one particular cable cannot be ambiguous, so it returns before the system is
    // scanned.
    if (choice != QLatin1String("ftdi") && choice != QLatin1String("tty"))
        return {};
    const QList<CableEntry> cables = usableBy(choice);
    return cables.size() > 1 ? severalCablesText(cables) : QString();
}

QStringList CableInventory::serialDevicesOf(int bus, int address) const
{
    QStringList devices;
    const QDir ttys(m_root.path(QStringLiteral("/sys/class/tty")));
    for (const QString& name : ttys.entryList({QStringLiteral("ttyUSB*")}, QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString usb = usbDeviceAbove(ttys.filePath(name) + QStringLiteral("/device"));
        // The empty check comes first because attribute() would otherwise look for /busnum at the
        // root and its failure would count as 0. A device with several ports adds each of them.
        if (!usb.isEmpty() && attribute(usb, "busnum").toInt() == bus && attribute(usb, "devnum").toInt() == address)
            devices << QStringLiteral("/dev/") + name;
    }
    return devices;
}

QList<DeviceHolder> CableInventory::holdersOf(const QString& device) const
{
    QList<DeviceHolder> holders;
    // Descriptor links name the resolved file, so a by-id link must be resolved before comparing.
    // A device that is gone gives "" and no holders.
    const QString wanted = QFileInfo(m_root.path(device)).canonicalFilePath();
    if (wanted.isEmpty())
        return holders;
    const QDir proc(m_root.path(QStringLiteral("/proc")));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        bool number = false;
        // Process folders are the ones with numeric names; "self" or "net" fail the conversion.
        const qint64 id = pid.toLongLong(&number);
        if (!number)
            continue;
        // Only the processes whose descriptors this user may read: for others the kernel says nothing.
        const QDir fds(proc.filePath(pid) + QStringLiteral("/fd"));
        // QDir::System is needed because the links of interest lead to device nodes, which
        // QDir::Files alone leaves out.
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString target = fd.symLinkTarget();
            // The second comparison serves a prefixed tree, where a descriptor may name
            // /dev/ttyUSB0 while wanted carries the prefix.
            if (target == wanted || m_root.path(target) == wanted) {
                holders << DeviceHolder{id, attribute(proc.filePath(pid), "comm")};
                // One match is enough; a process with two descriptors on the device is listed
                // once.
                break;
            }
        }
    }
    return holders;
}

bool CableInventory::udevRuleInstalled() const
{
    for (const char* folder : {"/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d", "/run/udev/rules.d"})
        if (QFileInfo::exists(m_root.path(QLatin1String(folder)) + QStringLiteral("/70-kivocps-cable.rules")))
            return true;
    return false;
}

bool CableInventory::brailleDaemonInstalled() const
{
    for (const char* path : {"/usr/bin/brltty", "/bin/brltty", "/usr/sbin/brltty"})
        if (QFileInfo::exists(m_root.path(QLatin1String(path))))
            return true;
    return false;
}

QString CableInventory::busyText(const QString& device) const
{
    const QList<DeviceHolder> holders = holdersOf(device);
    if (holders.isEmpty())
        return {};
    // The whole list is searched for the two known daemons before falling back to the first
    // holder, so a shell listed ahead of brltty still gives the braille message. The names come
    // from comm, which Linux cuts to 15 characters; a longer one added here must be cut likewise.
    for (const DeviceHolder& h : holders) {
        if (h.name == QLatin1String("brltty"))
            return withTopic(Msg::CableBusyBraille, strings().Format(Msg::CableBusyBraille, {device, QString::number(h.pid)}));
        if (h.name == QLatin1String("ModemManager"))
            return withTopic(Msg::CableBusyModem, strings().Format(Msg::CableBusyModem, {device, QString::number(h.pid)}));
    }
    const DeviceHolder& h = holders.first();
    return withTopic(Msg::CableBusy, strings().Format(Msg::CableBusy, {device, h.name, QString::number(h.pid)}));
}

QString CableInventory::permissionHint() const
{
    return udevRuleInstalled() ? QString() : strings().LoadString(Msg::UdevRuleMissing);
}

QString CableInventory::brailleWarning() const
{
    if (!brailleDaemonInstalled())
        return {};
    // Tests the chip family, not the product text, so any recognised adapter triggers the warning.
    // It names the first one only, with "tty:" cut off by mid(4).
    for (const CableEntry& entry : list())
        if (entry.kind == CableEntry::Kind::Serial && !entry.chip.isEmpty())
            return withTopic(Msg::BrailleWarning, strings().Format(Msg::BrailleWarning, {entry.identity.mid(4), entry.chip}));
    return {};
}

QString CableInventory::severalCablesText(const QList<CableEntry>& cables)
{
    QStringList names;
    // The two-argument arg() replaces both places in one pass, so a "%1" inside an identity is not
    // filled in again.
    for (const CableEntry& c : cables)
        names << QStringLiteral("%1 (%2)").arg(c.identity, c.device);
    // Both messages are joined before withTopic(), so the text ends with a single help line.
    const QString text = strings().Format(Msg::SeveralCables, {int(cables.size())}) + QLatin1Char(' ')
                         + strings().Format(Msg::SeveralCablesNamed, {names.join(QStringLiteral(", "))});
    return withTopic(Msg::SeveralCables, text);
}

QString CableInventory::describe(const CableEntry& e)
{
    QString line = e.kind == CableEntry::Kind::Usb
                       ? strings().Format(Msg::CableUsbLine, {e.identity, e.product, e.vendorId, e.productId, e.serial, e.device})
                       : strings().Format(Msg::CableSerialLine, {e.identity.mid(4), e.device, e.vendorId, e.productId, e.product});
    if (e.looksLikeCable())
        line += QStringLiteral(" — ") + strings().LoadString(Msg::CableLooksLikeCable);
    return line;
}

QString CableInventory::noAnswerText(const QString& tracePath)
{
    QString text = strings().LoadString(Msg::NoAnswerChecks);
    if (!tracePath.isEmpty())
        text += QLatin1Char(' ') + strings().Format(Msg::NoAnswerTrace, {tracePath});
    return withTopic(Msg::NoAnswerChecks, text);
}

QString CableInventory::withTopic(int messageNumber, const QString& text)
{
    const Topic* topic = topicOf(messageNumber);
    if (!topic)
        return text;
    // Calling this on a text that already has its help line adds a second one; busyText(),
    // brailleWarning(), severalCablesText() and noAnswerText() have already done it.
    return text + QLatin1Char('\n') + strings().Format(Msg::HelpTopicLine, {strings().LoadString(topic->title)});
}

QString CableInventory::helpPageIn(const QString& text)
{
    // Rebuilds each topic's line and searches for it anywhere in the text, so it works only while
    // the string table gives the same wording as when the text was made.
    for (const Topic& t : kTopics)
        if (text.contains(strings().Format(Msg::HelpTopicLine, {strings().LoadString(t.title)})))
            return QStringLiteral("cable.htm#") + QLatin1String(t.anchor);
    return {};
}

} // namespace kivo
