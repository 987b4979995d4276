#include "ScriptTransport.h"
#include "TestSupport.h"

#include "radio/CableAccess.h"
#include "radio/RadioProgrammer.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A sysfs tree of USB devices as the kernel lays it out: NAME/{idVendor,product,busnum,devnum}.
struct FakeSysfs {
    TempFolder tmp;
    void device(const QString& name, const QByteArray& vendor, const QByteArray& product, int bus, int address)
    {
        const QString d = QStringLiteral("sys/bus/usb/devices/") + name + QLatin1Char('/');
        tmp.write(d + QStringLiteral("idVendor"), vendor + '\n');
        tmp.write(d + QStringLiteral("product"), product + '\n');
        tmp.write(d + QStringLiteral("busnum"), QByteArray::number(bus) + '\n');
        tmp.write(d + QStringLiteral("devnum"), QByteArray::number(address) + '\n');
    }
    CableAccess::Roots roots(QStringList denied) const
    {
        return {tmp.file(QStringLiteral("sys")), QStringLiteral("/dev"),
                [denied](const QString& node) { return !denied.contains(node); }};
    }
};

} // namespace

TEST(CableAccess, OnlyACableThisUserMayNotOpenIsDenied)
{
    FakeSysfs sys;
    sys.device("1-1", "0403", "Harl Series CPS Cable", 1, 5);
    sys.device("1-1:1.0", "", "", 0, 0); // an interface folder beside the device
    sys.device("1-2", "0403", "Harl Series CPS Cable2", 1, 6);
    sys.device("1-3", "0403", "vu zid ozede", 1, 7);
    sys.device("1-4", "1234", "VU ZID Ozede", 1, 8);
    sys.device("2-1", "0403", "VU ZID Ozede", 2, 12);
    const QStringList every = {"/dev/bus/usb/001/005", "/dev/bus/usb/001/006", "/dev/bus/usb/001/007",
                               "/dev/bus/usb/001/008", "/dev/bus/usb/002/012"};

    struct Case {
        int bus, address;
        QStringList denied;
        std::optional<QString> node; // the denied cable found, if any
    };
    const std::vector<Case> cases = {
        {1, 5, every, "/dev/bus/usb/001/005"},
        {1, 5, {}, std::nullopt},                // may open it: no problem to report
        {1, 6, every, std::nullopt},             // a trailing character is another device
        {1, 7, every, std::nullopt},             // so is a different letter case
        {1, 8, every, std::nullopt},             // and another vendor with the same text
        {2, 12, every, "/dev/bus/usb/002/012"},
        {3, 1, every, std::nullopt},             // nothing at that address
    };
    for (const Case& c : cases) {
        const auto found = CableAccess::deniedAt(c.bus, c.address, sys.roots(c.denied));
        EXPECT_EQ(found ? std::optional(found->node) : std::nullopt, c.node) << c.bus << '/' << c.address;
    }
    const auto first = CableAccess::findDenied(sys.roots({"/dev/bus/usb/002/012"}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->description, "VU ZID Ozede");
    EXPECT_FALSE(CableAccess::findDenied(sys.roots({})));
}

// A cable the system keeps from this user fails the transfer with a message that names it and
// says how to get access, not as a failed communication.
TEST(CableAccess, AnOpenRefusedForPermissionNamesTheCable)
{
    struct DeniedTransport : ScriptTransport {
        DeniedTransport() : ScriptTransport({}) {}
        int open(int) override
        {
            CableAccess::noteDenied(DeniedCable{"Harl Series CPS Cable", "/dev/bus/usb/003/009"});
            return TransportNoPermission;
        }
    };
    RadioProgrammer programmer([] { return std::make_unique<DeniedTransport>(); });
    std::vector<TransferStatus> reports;
    programmer.setReporter(nullptr, [&](TransferStatus s) { reports.push_back(s); });
    RadioIdentity id;
    EXPECT_FALSE(programmer.identify(id));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (TransferStatus{TransferStatus::FailureReport, TransferStatus::CableNotPermitted}));
    const auto denied = CableAccess::lastDenied();
    ASSERT_TRUE(denied);
    const QString text = CableAccess::text(*denied);
    EXPECT_TRUE(text.contains("\"Harl Series CPS Cable\" is attached as /dev/bus/usb/003/009")) << text.toStdString();
    EXPECT_TRUE(text.contains("70-kivocps-cable.rules")) << text.toStdString();
    CableAccess::noteDenied(std::nullopt);
}
