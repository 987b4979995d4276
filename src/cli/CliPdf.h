#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMarginsF>
#include <QString>
#include <memory>

namespace kivo::cli {

// The library of the commands that paint (libkivocps-cli-pdf.so), loaded on first use from beside
// the program or from its installed library folder: kivocps-cli itself links no QtGui.
class CliPdf {
public:
    // A graphical application (offscreen unless QT_QPA_PLATFORM says otherwise); a plain one, and
    // the reason in loadError(), when the library cannot be loaded.
    static std::unique_ptr<QCoreApplication> application(int& argc, char** argv);
    // The report printed to PDF into out; the page count, or -1 (loadError() says why when it is
    // the library that is missing).
    static int print(const QString& html, const QString& folder, bool letter, const QString& title,
                     const QMarginsF& inches, QByteArray& out);
    static const QString& loadError();
};

} // namespace kivo::cli
