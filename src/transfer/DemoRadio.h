#pragma once

#include "codeplug/RadioFile.h"
#include "codeplug/VirtualCP.h"

#include <QStringList>

namespace kivo {

class AppEnvironment;
class CKivoCPSDoc;

// The memory of a radio that holds a profile, as such a radio would keep it: the shipped demo
// radios, which the simulated radio serves when no programming cable is connected.
class DemoRadio {
public:
    // The radio memory of a profile (a model template as File New makes it). Raises CKivoCPSException.
    static RadioFile fromDocument(CKivoCPSDoc& document);
    // The memory of every block of the image, packed as the radio keeps it.
    static RadioFile fromImage(const VirtualCP& image);
};

// The installed demo radios (share/kivocps/demo, one per model template), chosen by template name.
// A transfer with one works on the user's own copy under $XDG_DATA_HOME/kivocps/demo, made from
// the installed file on first use and kept after every command, so that what a write sent is
// what the next read finds; the installation itself is never written.
class DemoRadios {
public:
    explicit DemoRadios(const AppEnvironment& env);

    QStringList names() const;
    // The user's copy of the demo radio name (made when missing); empty with the reason in error.
    QString copyOf(const QString& name, QString* error) const;
    // Puts the user's copy of name back to the installed radio.
    bool reset(const QString& name, QString* error) const;

    // "sim:demo:NAME[,option...]" as the same choice of the user's copy; any other choice as it
    // stands. Empty with the reason in error.
    QString cableSpec(const QString& choice, QString* error) const;
    // The user's copy behind a choice cableSpec made, else empty.
    static QString copyIn(const QString& choice);
    // Writes the memory of the in-process simulated radio of copy back to it.
    static bool keep(const QString& copy, QString* error);

private:
    QString installedFile(const QString& name, QString* error) const;

    QString m_folder;
};

} // namespace kivo
