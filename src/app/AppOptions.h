#pragma once

#include <QString>
#include <QStringList>

namespace kivo::app {

// The command line of kivocps.
struct AppOptions {
    QString machineHive;        // --machine-hive FILE
    QString userHive;           // --user-hive FILE
    QString cable;              // --cable ftdi|tty:PATH|sim:RADIOFILE
    bool splash = true;         // --no-splash
    bool help = false;          // -h, --help
    bool version = false;       // --version
    bool quitWhenShown = false; // --quit-when-shown: end once the main window is on screen
    QStringList files;          // profiles to open
    QString error;              // a malformed command line

    static AppOptions parse(const QStringList& arguments); // without the program name
    static QString helpText();
};

} // namespace kivo::app
