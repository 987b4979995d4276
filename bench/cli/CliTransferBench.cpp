// The whole read and write commands of kivocps-cli, from process start to exit, through the tty
// driver against "kivocps-cli simulate --timing" on a pseudo-terminal: a radio with 19 channels and
// 99 frequency entries. "ratio" is the time beyond the radio's 2 s restart wait over the wire
// time of every byte the command put on the line and the radio answered (10 bits a byte at 16406
// baud), counted from a traced run of the same command.
#include "codeplug/CodeplugBlocks.h"
#include "radio/SimulatedRadio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivo;

namespace {

constexpr double RestartSeconds = 2.0;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const QString& name) { return folder().filePath(name); }

// The installation of the source tree, and its 19-channel demo radio with 99 frequency entries.
bool prepare()
{
    static const bool ready = [] {
        QFile hive(path(QStringLiteral("machine.ini")));
        if (!hive.open(QIODevice::WriteOnly))
            return false;
        hive.write("[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\nInstallPath=\"sz:" KIVOCPS_DATA_DIR
                   "%00\"\nDefaultLanguage=sz:English%00\nShowContextHelp=dword:1\n");
        hive.close();
        SimulatedRadio radio;
        if (!radio.load(QStringLiteral(KIVOCPS_DATA_DIR "/demo/Q5 UHF Display 19 Channels.radio"), nullptr))
            return false;
        const int count = quint8(radio.memory(address::FrequencyCount, 1).at(0));
        const QByteArray entries = radio.memory(address::FrequencyTable, 6 * count);
        QByteArray table;
        while (table.size() < 6 * 99)
            table += entries;
        radio.setMemory(address::FrequencyTable, table.left(6 * 99));
        radio.setMemory(address::FrequencyCount, QByteArray(1, char(99)));
        return radio.save(path(QStringLiteral("radio99.radio")), nullptr);
    }();
    return ready;
}

// The simulated radio with wire timing on a pseudo-terminal, for one command.
struct Served {
    Served()
    {
        process.start(QStringLiteral(KIVOCPS_CLI), {QStringLiteral("simulate"), path(QStringLiteral("radio99.radio")),
                                                    QStringLiteral("--timing"), QStringLiteral("--save")});
        while (process.waitForReadyRead(5000) && !process.canReadLine()) {
        }
        tty = QString::fromLocal8Bit(process.readLine().trimmed());
    }
    ~Served()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    QProcess process;
    QString tty;
};

// Runs one command; its time from start to exit in seconds, or a negative number when it failed.
double runCommand(const QString& tty, const QStringList& command)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    env.remove(QStringLiteral("KIVOCPS_BACKUP_DIR"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    const QStringList args = QStringList{QStringLiteral("--machine-hive"), path(QStringLiteral("machine.ini")),
                                         QStringLiteral("--user-hive"), path(QStringLiteral("user.ini")),
                                         QStringLiteral("--cable"), QStringLiteral("tty:") + tty} + command;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(KIVOCPS_CLI), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        fprintf(stderr, "%s\n", p.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// The wire time of a command: every byte the host received (its own echo and the radio's answers)
// in a trace of it.
double wireSeconds(const QStringList& command)
{
    const QString trace = path(QStringLiteral("trace.txt"));
    QFile::remove(trace);
    Served served;
    if (runCommand(served.tty, command + QStringList{QStringLiteral("--trace"), trace}) < 0)
        return -1;
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression received(QStringLiteral(R"(^\d+\s+frame\s+\d+\s+<\s+((?:[0-9A-Fa-f]{2}\s*)+)$)"));
    qint64 bytes = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (const auto m = received.match(line); m.hasMatch())
            bytes += m.captured(1).simplified().count(u' ') + 1;
    }
    return double(bytes) * 10.0 / SimulatedRadio::BaudRate;
}

void command(benchmark::State& state, const QStringList& args)
{
    if (!prepare()) {
        state.SkipWithError("set-up failed");
        return;
    }
    const double wire = wireSeconds(args);
    if (wire <= 0) {
        state.SkipWithError("traced run failed");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Served served;
        state.ResumeTiming();
        const double took = runCommand(served.tty, args);
        if (took < 0) {
            state.SkipWithError("command failed");
            return;
        }
        seconds += took;
        state.SetIterationTime(took);
    }
    const double mean = seconds / double(state.iterations());
    state.counters["ms"] = 1000.0 * mean;
    state.counters["wire_ms"] = 1000.0 * wire;
    state.counters["ratio"] = (mean - RestartSeconds) / wire;
}

void BM_ReadCommand(benchmark::State& state)
{
    command(state, {QStringLiteral("read"), QStringLiteral("-o"), path(QStringLiteral("read.rc9")), QStringLiteral("--force")});
}

// Writes back what the read gave, after its backup of the radio's memory.
void BM_WriteCommand(benchmark::State& state)
{
    if (!QFile::exists(path(QStringLiteral("read.rc9")))) {
        prepare();
        Served served;
        runCommand(served.tty, {QStringLiteral("read"), QStringLiteral("-o"), path(QStringLiteral("read.rc9")), QStringLiteral("--force")});
    }
    command(state, {QStringLiteral("write"), path(QStringLiteral("read.rc9"))});
}

} // namespace

BENCHMARK(BM_ReadCommand)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCommand)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
