/*
 * Starts the desktop program and maps its outcome to an exit code: 0 for help and version, 2 for
 * wrong options, 1 when InitInstance() fails, otherwise the event loop's result. Help and version
 * win over an option error because they are tested first.
 */
#include "app/AppOptions.h"
#include "app/CKivoCPSApp.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "settings/AppEnvironment.h"

#include <cstdio>

using namespace kivo::app;

int main(int argc, char** argv)
{
    // Decoded from argv by hand, as the options are needed before the application object exists.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const AppOptions options = AppOptions::parse(arguments);
    if (options.help) {
        std::fputs(qPrintable(AppOptions::helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kivocps %s\n", qPrintable(kivo::AppEnvironment::programVersion()));
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "kivocps: %s\n", qPrintable(options.error));
        return 2;
    }
    CKivoCPSApp app(argc, argv);
    if (!app.InitInstance(options))
        return 1;
    const int code = app.exec();
    app.ExitInstance();
    return code;
}
