#pragma once

#include <QString>

namespace kivo {

// Where the two hives live. Each is taken from the command-line option if given, else from the
// environment (KIVOCPS_MACHINE_HIVE, KIVOCPS_USER_HIVE), else from its default place: the machine
// hive beside the installation (<folder of the executable>/../etc/kivocps/machine.ini, and
// /etc/kivocps/machine.ini for the prefix /usr), the user hive in the XDG configuration folder
// (<config>/kivocps/user.ini).
struct HiveLocations {
    QString machineHive;
    QString userHive;

    static HiveLocations resolve(const QString& machineOption = QString(), const QString& userOption = QString());
    static QString defaultMachineHive();
    static QString defaultUserHive();
    // The machine hive of an installation to prefix.
    static QString machineHiveOfPrefix(const QString& prefix);
};

} // namespace kivo
