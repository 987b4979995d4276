/*
 * Loads the PDF library at run time and forwards to two functions in it, one that creates the
 * application and one that prints. The search runs once, on first use, and its result serves both
 * calls; the reason for a failure is kept for loadError().
 */
#include "cli/CliPdf.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "settings/AppEnvironment.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace kivo::cli {

namespace {

QString& errorText()
{
    static QString text;
    return text;
}

// Beside the program (the build tree), else in the installation's library folder.
void* library()
{
    // The static keeps a failed search too, so a missing library is not looked for again. The
    // handle is never closed.
    static void* handle = [] () -> void* {
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QString folder = QFileInfo(program).absolutePath();
        const QString name = QStringLiteral("libkivocps-cli-pdf.so");
        QString tried;
        for (const QString& path : {folder + QLatin1Char('/') + name,
                                    folder + QStringLiteral("/" KIVOCPS_CLI_PDF_FOLDER "/") + name}) {
            if (!QFileInfo::exists(path))
                continue;
            // RTLD_NOW makes unresolved symbols fail here, where the next path can still be tried,
            // and not in the middle of printing.
            if (void* h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
                return h;
            // dlerror() describes the latest failure and has to be read before another dl call. If
            // both files fail to load, the message gives the second reason.
            tried = QString::fromLocal8Bit(dlerror());
        }
        errorText() = StringTable::Process().Format(Msg::PdfLibraryMissing,
                                                    {name, tried.isEmpty() ? folder : tried});
        return nullptr;
    }();
    return handle;
}

template <typename F>
F entry(const char* name)
{
    // dlsym() checks no types: the signatures in the callers have to match the library's, so
    // change both together.
    void* h = library();
    return h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
}

} // namespace

std::unique_ptr<QCoreApplication> CliPdf::application(int& argc, char** argv)
{
    using Make = QCoreApplication* (*)(int*, char**);
    if (const auto make = entry<Make>("kivocpsPdfApplication"))
        return std::unique_ptr<QCoreApplication>(make(&argc, argv));
    return std::make_unique<QCoreApplication>(argc, argv);
}

int CliPdf::print(const QString& html, const QString& folder, bool letter, const QString& title, const QMarginsF& inches,
                  QByteArray& out)
{
    using Print = int (*)(const QString*, const QString*, int, const QString*, const QString*, const double*, QByteArray*);
    const auto print = entry<Print>("kivocpsPrintPdf");
    if (!print)
        return -1;
    // The library takes the margins as a plain array, in the order left, top, right, bottom.
    const double margins[4] = {inches.left(), inches.top(), inches.right(), inches.bottom()};
    const QString creator = AppEnvironment::ApplicationName;
    return print(&html, &folder, letter ? 1 : 0, &title, &creator, margins, &out);
}

const QString& CliPdf::loadError() { return errorText(); }

} // namespace kivo::cli
