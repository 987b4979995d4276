// What a series of radios adds to the transfers themselves: three radios with wire timing, each
// written with its backup and verified, once by the series (looking for each radio, its copy of
// the profile, its log record) and once as three plain writes of the same controller set-up.
// "overhead_ms" is the series' time beyond the plain writes, per radio.
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "log/ProgrammingLog.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "radio/SimTransport.h"
#include "radio/SimulatedRadio.h"
#include "settings/AppEnvironment.h"
#include "transfer/BackupStore.h"
#include "transfer/Prompter.h"
#include "transfer/RadioSeries.h"
#include "transfer/WritePreparation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivo;

namespace {

// Also the divisor of the counters in BM_SeriesOverheadPerRadio, so the figures stay per radio
// when this changes.
constexpr int Radios = 3;

// Stands in for the user so that a write runs unattended: both kinds of question get Yes, the
// password comes from prepare(), and only errors are printed.
class Answers : public Prompter {
public:
    QString password;
    void showMessage(int, const QString& text, Style style) override
    {
        if (style == Error)
            fprintf(stderr, "%s\n", qPrintable(text));
    }
    Answer askYesNo(int, const QString&) override { return Yes; }
    Answer askYesNoCancel(int, const QString&) override { return Yes; }
    std::optional<QString> askPassword(const QString&) override { return password; }
    void showNotice(int, const QString&) override {}
};

// Members are destroyed in reverse order, so the order here matters: the log, the backups and the
// environment go before the application object, and the temporary directory that holds their files
// goes last.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<AppEnvironment> env;
    ProfileEnvironment profileEnv;
    RadioFile demo;
    QString profile;
    Answers prompter;
    std::unique_ptr<BackupStore> backups;
    std::unique_ptr<ProgrammingLog> log;
    QList<std::shared_ptr<SimulatedRadio>> radios;
    // Index of the radio now on the cable. The transport factory in setup() reads it at each
    // request, so moving it on is what changes radios.
    int at = 0;
    // Holds for one request only: the factory answers it with no transport and clears the flag.
    bool unplugged = false;

    bool prepare()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast this call.
        static int argc = 1;
        static char name[] = "bench_transfer";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        // The process id keeps the prefixes of two runs side by side apart; it is set before the
        // environment starts.
        qputenv("KIVOCPS_IPC_PREFIX", QByteArray("bench-series-") + QByteArray::number(QCoreApplication::applicationPid()) + '-');
        QFile hive(dir.filePath(QStringLiteral("machine.ini")));
        if (!hive.open(QIODevice::WriteOnly))
            return false;
        hive.write("[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\nInstallPath=\"sz:" KIVOCPS_DATA_DIR
                   "%00\"\nDefaultLanguage=sz:English%00\nShowContextHelp=dword:1\n");
        // Closing flushes QFile's buffer, so the whole text is on disk before start() is given the
        // path.
        hive.close();
        AppEnvironment::Options options;
        options.machineHiveOption = dir.filePath(QStringLiteral("machine.ini"));
        options.userHiveOption = dir.filePath(QStringLiteral("user.ini"));
        env = AppEnvironment::start(options);
        if (!env)
            return false;
        profileEnv = ProfileEnvironment::fromApp(*env);
        if (!demo.load(QStringLiteral(KIVOCPS_DATA_DIR "/demo/Q5 UHF Display 19 Channels.radio")))
            return false;
        // The profile comes from the demo radio itself: its memory is decoded to an image, the
        // image to text and the text to a document, saved once for copy() to open.
        VirtualCP image = CodeplugMemory::readImage(demo);
        QString text;
        CKivoCPSDoc doc(profileEnv);
        if (!CDataAdaptor::VirtualCP2XML(image, text) || !doc.OnNewDocumentFromText(text))
            return false;
        profile = dir.filePath(QStringLiteral("series.rc9"));
        doc.Serialize(profile);
        prompter.password = WritePreparation::radioPassword(CodeplugMemory::identify(demo));
        backups = std::make_unique<BackupStore>(dir.filePath(QStringLiteral("backups")));
        log = std::make_unique<ProgrammingLog>(ProgrammingLog::Options{.file = dir.filePath(QStringLiteral("log.sqlite"))});
        return log->open(nullptr);
    }

    // Gives each measurement unwritten radios and puts the cable back to the first one. Both
    // measurements call it before their clock starts, so the saving and loading here is not
    // counted.
    void newRadios()
    {
        radios.clear();
        at = 0;
        unplugged = false;
        for (int i = 0; i < Radios; ++i) {
            RadioFile memory = demo;
            QByteArray serial = QByteArray("BENCH") + QByteArray::number(i);
            // Pads with zero bytes to the ten that are written: for i = 2, "BENCH2" and four
            // zeros. A shorter write would leave the end of the demo radio's bytes behind it.
            serial.resize(10, '\0');
            memory.memory.write(address::FactoryBlock, serial);
            // One file serves all the radios in turn, since each loads it before the next save
            // replaces it.
            const QString path = dir.filePath(QStringLiteral("radio.radio"));
            auto radio = std::make_shared<SimulatedRadio>();
            memory.save(path);
            radio->load(path, nullptr);
            SimulatedRadio::Faults faults;
            faults.wireTiming = true;
            radio->setFaults(faults);
            radios << radio;
        }
    }

    // Both measurements build on this same set-up, so their difference is not one of settings. It
    // holds plain pointers into this object, which must outlive the controller or series that uses
    // it.
    TransferController::Setup setup()
    {
        TransferController::Setup s;
        s.catalog = &env->catalog();
        s.modelRegions = env->modelRegions();
        s.prompter = &prompter;
        s.transport = [this]() -> std::unique_ptr<Transport> {
            // An index past the end also means no radio, which is the state after the last one has
            // ended.
            if (unplugged || at >= radios.size()) {
                unplugged = false;
                return nullptr;
            }
            return std::make_unique<SimTransport>(radios[at]);
        };
        s.backups = backups.get();
        s.recorder = log.get();
        s.pauseAfterResetMs = 0;
        return s;
    }

    // Opens the saved profile anew for each write and returns null if it does not open. Plain
    // writes do this within their clock too, so the opening is not counted as overhead of the
    // series.
    std::unique_ptr<CKivoCPSDoc> copy()
    {
        auto doc = std::make_unique<CKivoCPSDoc>(profileEnv);
        return doc->OnOpenDocument(profile) ? std::move(doc) : nullptr;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Returns seconds for all radios, or -1 as soon as one write does not succeed.
double plainWrites()
{
    Bench& b = bench();
    b.newRadios();
    TransferController controller(b.setup());
    QElapsedTimer clock;
    clock.start();
    // The loop variable is the member the transport factory reads, so each pass writes to its own
    // radio.
    for (b.at = 0; b.at < Radios; ++b.at) {
        auto doc = b.copy();
        controller.write(doc.get(), {.backup = true, .verify = true});
        // Waiting here also keeps doc alive until the transfer has ended; it is freed when the
        // pass ends.
        if (controller.waitForEnd() != TransferController::Succeeded)
            return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// Returns seconds from start to the finished signal, or -1 unless every radio was written.
double series()
{
    Bench& b = bench();
    b.newRadios();
    RadioSeries s(b.setup(), [&b] { return b.copy(); }, {.count = Radios, .verify = true, .pollMs = 50});
    // Changes the radio: after radio 0 the index is 1, the next request for a transport gets none,
    // and the one after that gets radio 1.
    QObject::connect(&s, &RadioSeries::radioEnded, [&b] {
        ++b.at;
        b.unplugged = true;
    });
    QEventLoop loop;
    QObject::connect(&s, &RadioSeries::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    s.start();
    loop.exec();
    return s.written() == Radios ? double(clock.nsecsElapsed()) / 1e9 : -1;
}

void BM_SeriesOverheadPerRadio(benchmark::State& state)
{
    // Prepared on the first call only; the library may enter this function more than once, and the
    // result is kept for later entries.
    static const bool ready = bench().prepare();
    if (!ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    double plain = 0, inSeries = 0;
    for (auto _ : state) {
        const double p = plainWrites();
        // Each iteration runs both ways, so the two sums cover the same number of radios.
        const double s = series();
        if (p < 0 || s < 0) {
            state.SkipWithError("a write failed");
            return;
        }
        plain += p;
        inSeries += s;
        // Only the series' time is reported as the iteration's; the plain writes show up in the
        // counters alone.
        state.SetIterationTime(s);
    }
    // Two iterations of three radios make n = 6: with 12 s in series and 11.4 s plain, the
    // counters show 2000, 1900 and 100 ms.
    const double n = double(state.iterations()) * Radios;
    state.counters["radio_ms"] = 1000.0 * inSeries / n;
    state.counters["plain_write_ms"] = 1000.0 * plain / n;
    state.counters["overhead_ms"] = 1000.0 * (inSeries - plain) / n;
}

} // namespace

// The count is fixed because the library would otherwise choose it from the measured time, and
// each iteration writes every radio twice.
BENCHMARK(BM_SeriesOverheadPerRadio)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
