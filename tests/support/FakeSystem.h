#pragma once

#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace kivo::test {

// A system laid out as the kernel shows it: USB devices in sysfs, their serial ports, the stable
// by-id links, processes with their open descriptors, installed programs and rules.
struct FakeSystem {
    TempFolder tmp;
    QString root() const { return tmp.path(); }

    void usb(const QString& name, const QByteArray& vendor, const QByteArray& product, const QByteArray& text,
             const QByteArray& serial, int bus, int address)
    {
        const QString d = QStringLiteral("sys/devices/usb%1/%2/").arg(bus).arg(name);
        tmp.write(d + "idVendor", vendor + '\n');
        tmp.write(d + "idProduct", product + '\n');
        tmp.write(d + "product", text + '\n');
        tmp.write(d + "manufacturer", "Maker\n");
        if (!serial.isEmpty())
            tmp.write(d + "serial", serial + '\n');
        tmp.write(d + "busnum", QByteArray::number(bus) + '\n');
        tmp.write(d + "devnum", QByteArray::number(address) + '\n');
        QDir().mkpath(tmp.file("sys/bus/usb/devices"));
        QFile::link(tmp.file(d), tmp.file("sys/bus/usb/devices/" + name));
    }
    // A serial port of a USB device: its interface folder, the class link and the by-id link.
    void tty(const QString& usbName, int bus, const QString& tty, const QString& byId = {})
    {
        const QString port = QStringLiteral("sys/devices/usb%1/%2/%2:1.0/%3").arg(bus).arg(usbName, tty);
        QDir().mkpath(tmp.file(port));
        QDir().mkpath(tmp.file("sys/class/tty/" + tty));
        QFile::link(tmp.file(port), tmp.file("sys/class/tty/" + tty + "/device"));
        tmp.write("dev/" + tty, "");
        if (!byId.isEmpty()) {
            QDir().mkpath(tmp.file("dev/serial/by-id"));
            QFile::link(tmp.file("dev/" + tty), tmp.file("dev/serial/by-id/" + byId));
        }
    }
    void process(int pid, const QByteArray& name, const QString& device)
    {
        tmp.write(QStringLiteral("proc/%1/comm").arg(pid), name + '\n');
        QDir().mkpath(tmp.file(QStringLiteral("proc/%1/fd").arg(pid)));
        QFile::link(tmp.file("dev/null-" + QString::number(pid)), tmp.file(QStringLiteral("proc/%1/fd/0").arg(pid)));
        QFile::link(tmp.file(device.mid(1)), tmp.file(QStringLiteral("proc/%1/fd/3").arg(pid)));
    }
};

// Two programming cables, one of them also as a serial port, and a CH340 adapter of another kind.
inline void twoCablesAndAnAdapter(FakeSystem& sys)
{
    sys.usb("1-2", "0403", "6001", "Harl Series CPS Cable", "AB12CD", 1, 5);
    sys.tty("1-2", 1, "ttyUSB0", "usb-FTDI_Harl_Series_CPS_Cable_AB12CD-if00-port0");
    sys.usb("1-3", "0403", "6001", "VU ZID Ozede", "ZZ99", 1, 7);
    sys.usb("2-1", "1a86", "7523", "USB Serial", "", 2, 3);
    sys.tty("2-1", 2, "ttyUSB1", "usb-1a86_USB_Serial-if00-port0");
}

} // namespace kivo::test
