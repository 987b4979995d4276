// Start-up of kivocps against an empty QMainWindow program, run side by side; kivocps started with a
// profile of 19 channels and 99 frequencies against kivocps started empty; and, in this process,
// opening that profile into its window against loading the profile alone.

#include "AlternatingPairs.h"
#include "FullProfile.h"
#include "app/CChildFrame.h"
#include "app/CKivoCPSApp.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/SettingFileReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace kivo;
using namespace kivo::app;

namespace {

// Times process start-up from outside and profile opening from inside one program. The start-up
// case launches two other programs and takes their wall time. The two profile cases work on the
// CKivoCPSApp that main has already started, so InitInstance must succeed before any benchmark
// runs. The cases share one temporary folder with the machine hive, the user hive and the enlarged
// profile; the machine hive and the profile are built on first request and then reused.
QTemporaryDir& folder()
{
    // Created by the first call and destroyed at program exit, which removes the folder with its
    // files, so a path from here is good for this run only.
    static QTemporaryDir dir;
    return dir;
}

// The installation as it is installed: the source tree's data and the built help files under one
// folder, and the machine hive written from the installed template (every language with its
// strings and help file), so that a profile window's help pane opens its help file as a dealer's
// does. A fresh user hive.
QString machineHive()
{
    const QString path = folder().filePath(QStringLiteral("machine.ini"));
    if (!QFile::exists(path)) {
        const QString install = folder().filePath(QStringLiteral("install"));
        QDir().mkpath(install);
        for (const QFileInfo& entry : QDir(QStringLiteral(KIVOCPS_DATA_DIR)).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry.fileName() != QLatin1String("help")) // the help's sources; the installation has the built files
                QFile::link(entry.absoluteFilePath(), install + u'/' + entry.fileName());
        QFile::link(QStringLiteral(KIVOCPS_BUILT_HELP_DIR), install + QStringLiteral("/help"));
        QFile in(QStringLiteral(KIVOCPS_MACHINE_HIVE_TEMPLATE));
        QFile out(path);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll().replace("@KIVOCPS_INSTALL_PATH@", install.toUtf8()));
        out.close();
        // An installed hive was written long before the program starts; the program keeps what it
        // parsed of a hive only once the file is a few seconds old.
        QThread::sleep(3);
    }
    return path;
}

// Gives only the path; nothing here creates the file. The application in this process and each
// launched kivocps are given the same one.
QString userHive() { return folder().filePath(QStringLiteral("user.ini")); }

// The literals are joined at compile time, so KIVOCPS_DATA_DIR has to be a quoted string macro.
QString cable() { return QStringLiteral("sim:" KIVOCPS_DATA_DIR "/demo/Q5 UHF Display 19 Channels.radio"); }

// The 19-channel display template with its frequency table filled to 99 entries.
QString fullProfile()
{
    const QString path = folder().filePath(QStringLiteral("full.rc9"));
    if (QFile::exists(path))
        return path;
    const QString text = bench::fullProfileText(QStringLiteral(KIVOCPS_DATA_DIR));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(SettingFileReader::encodeScrambled(text));
    return path;
}

// An X server for the start-up runs: the one of DISPLAY, else an Xvfb of this bench's own (ended
// with it), else none (the runs then paint offscreen, and the figures say so).
struct XServer {
    QString display;
    QProcess xvfb;
    XServer()
    {
        display = qEnvironmentVariable("DISPLAY");
        if (!display.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        const QString candidate = QStringLiteral(":%1").arg(200 + getpid() % 500);
        xvfb.start(QStringLiteral("Xvfb"), {candidate, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        xvfb.waitForStarted();
        for (int i = 0; i < 50 && xvfb.state() == QProcess::Running; ++i) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + candidate.mid(1))) {
                display = candidate;
                return;
            }
            QThread::msleep(100);
        }
    }
    ~XServer()
    {
        if (xvfb.state() == QProcess::Running) {
            xvfb.terminate();
            xvfb.waitForFinished(3000);
        }
    }
};

// The children's own runtime folder (0700), as a session has one: Qt wants it.
QString runtimeFolder()
{
    const QString path = folder().filePath(QStringLiteral("runtime"));
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

double runMs(const QString& program, const QStringList& args, const QString& display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(60000);
    return double(t.nsecsElapsed()) / 1e6;
}

XServer& xServer()
{
    static XServer x;
    return x;
}

std::string screenLabel()
{
    const QString& display = xServer().display;
    return display.isEmpty() ? "no X server: offscreen, not painted on a screen" : ("first paint on X display " + display).toStdString();
}

QStringList startArguments()
{
    return {QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown"), QStringLiteral("--machine-hive"), machineHive(),
            QStringLiteral("--user-hive"), userHive(), QStringLiteral("--cable"), cable()};
}

// Both programs to their main window's first paint on screen.
void BM_StartUpAgainstEmptyMainWindow(benchmark::State& state)
{
    const QString display = xServer().display;
    const QStringList args = startArguments();
    const auto medians = bench::alternatingPairs(
        state, [&] { return runMs(QStringLiteral(KIVOCPS_PROGRAM), args, display); },
        [&] { return runMs(QStringLiteral(EMPTY_WINDOW_PROGRAM), {}, display); });
    if (!medians)
        return;
    const auto [app, empty] = *medians;
    state.counters["kivocps_ms"] = app;
    state.counters["empty_ms"] = empty;
    state.counters["ratio"] = app / empty;
    state.SetLabel(screenLabel());
}
BENCHMARK(BM_StartUpAgainstEmptyMainWindow)->Iterations(16)->Unit(benchmark::kMillisecond);

// kivocps started with the 19-channel, 99-frequency profile on its command line to the first
// paint of the profile's window, against kivocps started without one to its first paint.
void BM_StartWithProfileAgainstEmptyStart(benchmark::State& state)
{
    const QString display = xServer().display;
    const QStringList args = startArguments();
    const QString profile = fullProfile();
    const auto medians = bench::alternatingPairs(
        state, [&] { return runMs(QStringLiteral(KIVOCPS_PROGRAM), args + QStringList{profile}, display); },
        [&] { return runMs(QStringLiteral(KIVOCPS_PROGRAM), args, display); });
    if (!medians)
        return;
    const auto [withProfile, empty] = *medians;
    state.counters["with_profile_ms"] = withProfile;
    state.counters["empty_start_ms"] = empty;
    state.counters["beyond_ms"] = withProfile - empty;
    state.SetLabel(screenLabel());
}
BENCHMARK(BM_StartWithProfileAgainstEmptyStart)->Iterations(16)->Unit(benchmark::kMillisecond);

// The baseline for the window case, on the same file. The file is built before the loop, so only
// constructing, opening and destroying the document is timed.
void BM_ProfileLoadAlone(benchmark::State& state)
{
    CKivoCPSApp& app = *CKivoCPSApp::instance();
    const QString path = fullProfile();
    for (auto _ : state) {
        CKivoCPSDoc doc(app.profileEnvironment());
        if (!doc.OnOpenDocument(path))
            state.SkipWithError("profile does not open");
    }
}
BENCHMARK(BM_ProfileLoadAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenProfileIntoItsWindow(benchmark::State& state)
{
    CKivoCPSApp& app = *CKivoCPSApp::instance();
    const QString path = fullProfile();
    for (auto _ : state) {
        CChildFrame* child = app.OpenDocumentFile(path);
        if (!child) {
            state.SkipWithError("profile does not open");
            // A range-based benchmark loop has to be left explicitly after SkipWithError, and the
            // code below needs a child.
            break;
        }
        QCoreApplication::processEvents(); // shown and laid out
        // Closing is kept out of the measurement. The second round of events handles what the
        // deletion posted, which would otherwise be charged to the next opening.
        state.PauseTiming();
        delete child;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenProfileIntoItsWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The process id keeps runs apart: process 4321 gets "bench-app-4321-". It is set before the
    // application object exists, and the launched programs inherit it, as they do the platform
    // chosen below.
    qputenv("KIVOCPS_IPC_PREFIX", QByteArray("bench-app-") + QByteArray::number(getpid()) + '-');
    // Falls back to offscreen drawing only if neither a display nor a platform is given. Qt picks
    // its platform while the application object is constructed, so this cannot move below that
    // line.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CKivoCPSApp app(argc, argv);
    AppOptions options;
    options.machineHive = machineHive();
    options.userHive = userHive();
    options.cable = cable();
    options.splash = false;
    // The profile benchmarks fetch the application through instance(), so nothing is run when
    // start-up fails.
    if (!app.InitInstance(options))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The hive files are still there at this point: the folder is a static and outlives both this
    // call and the local app.
    app.ExitInstance();
    return 0;
}
