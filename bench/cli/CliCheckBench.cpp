// kivocps-cli check against xmllint --schema on the same profile (the 19-channel display template
// with 99 frequency entries, on the installed schema), each from process start to exit, in pairs
// whose order alternates. "ratio" is the median of check over the median of xmllint.
#include "AlternatingPairs.h"
#include "FullProfile.h"
#include "settings/SettingFileReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivo;

namespace {

// The function-local static is created on the first call and deleted with its contents at program
// exit, so the files written here stay in place for every run of both programs.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const QString& name) { return folder().filePath(name); }

// True only when the file opened and QFile took every byte. The file closes as the function
// returns, so the buffered data is flushed before a child process reads it.
bool write(const QString& name, const QByteArray& bytes)
{
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Seconds from start to exit, or a negative number when the program failed.
double timed(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    // A non-zero exit code counts as failure, so a profile that either program rejects ends the
    // benchmark instead of being timed. A program that does not start, crashes or runs past 60 s
    // ends up here too.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        fprintf(stderr, "%s: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_CheckAgainstXmllint(benchmark::State& state)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        state.SkipWithError("xmllint is not installed (package libxml2-utils)");
        return;
    }
    QString text = bench::fullProfileText(QStringLiteral(KIVOCPS_DATA_DIR));
    // The text is saved below as UTF-8, so its XML declaration has to name that encoding, or
    // xmllint would decode the bytes by the wrong one.
    text.replace(QRegularExpression(QStringLiteral("encoding=\"[^\"]*\"")), QStringLiteral("encoding=\"utf-8\""));
    if (!write(QStringLiteral("machine.ini"),
               "[Software\\Corvalle\\Kivo%20BR%20China%20Dealer%20CPS]\nInstallPath=\"sz:" KIVOCPS_DATA_DIR
               "%00\"\nDefaultLanguage=sz:English%00\nShowContextHelp=dword:1\n") ||
        !write(QStringLiteral("full.rc9"), SettingFileReader::encodeScrambled(text)) ||
        !write(QStringLiteral("full.xml"), text.toUtf8())) {
        state.SkipWithError("set-up failed");
        return;
    }
    const QStringList check = {QStringLiteral("--machine-hive"), path(QStringLiteral("machine.ini")), QStringLiteral("--user-hive"),
                               path(QStringLiteral("user.ini")), QStringLiteral("check"), path(QStringLiteral("full.rc9"))};
    const QStringList lint = {QStringLiteral("--noout"), QStringLiteral("--schema"),
                              QStringLiteral(KIVOCPS_DATA_DIR "/profiletemplate/DataProfile.xsd"), path(QStringLiteral("full.xml"))};
    // The first measured pair runs xmllint first, the next one check first; over 50 iterations
    // each program leads 25 times.
    const auto medians =
        bench::alternatingPairs(state, [&] { return timed(QStringLiteral(KIVOCPS_CLI), check); }, [&] { return timed(xmllint, lint); });
    // The failed run has already set the error on the state.
    if (!medians)
        return;
    const auto [ours, theirs] = *medians;
    // Times arrive in seconds: 0.05 becomes 50 ms. A ratio below 1 means check was the faster.
    state.counters["check_ms"] = 1000.0 * ours;
    state.counters["xmllint_ms"] = 1000.0 * theirs;
    state.counters["ratio"] = ours / theirs;
}

} // namespace

// The library's own time per iteration spans both runs of a pair; only the counters tell the
// programs apart.
BENCHMARK(BM_CheckAgainstXmllint)->Iterations(50)->Unit(benchmark::kMillisecond);
