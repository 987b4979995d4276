// Loading a full profile (19 channels, 99 frequencies: parse, validate, version map, script start) on
// the installed schema and rules (the source tree's data folder): again and again, as the window and
// the series load profile after profile, and as the first load of a thread, as one command pays it;
// on the profile tests' small schema and rules; one rule-checked write, alone and as the edit call
// that records it for undo.

#include "FullProfile.h"
#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/CRadioDataModel.h"
#include "profile/ProfileEditor.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"
#include "xml/XmlNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

using namespace kivo;

namespace {

// Measures loading a profile and changing one of its attributes, at the level of the data model
// and of the document's editor. Each benchmark first builds an Installation, a temporary folder
// with schema and rule script plus a profile text enlarged in memory, and then hands its
// environment to a model or document. The Installation is declared first in each benchmark and so
// is destroyed last, which keeps its folder in place while the model or document exists.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(KIVOCPS_PROFILE_FIXTURES "/") + QString::fromLatin1(name));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The test profile grown to the radio's full tables.
QString fullProfile()
{
    QString channels, frequencies;
    // Receive indexes run from 0 to 18 and transmit indexes from 98 down to 80, so they all point
    // into the 99 frequencies made below. The repeated %1 and %2 are each filled by a single arg
    // call.
    for (int i = 0; i < 19; ++i)
        channels += QStringLiteral("\t\t<channel rx_freq_ndx=\"%1\" rx_code=\"%2\" tx_freq_ndx=\"%3\" tx_code=\"%2\" rx_bw=\"1\" "
                                   "tx_bw=\"1\" name=\"CH %1\" disable_channel=\"0\" />\r\n")
                        .arg(i)
                        .arg(i % 50)
                        .arg(98 - i);
    // Steps of 12500 from 400000000 give 401225000 for the last entry, k = 98; the bandwidth
    // alternates between 0 and 1.
    for (int k = 0; k < 99; ++k)
        frequencies += QStringLiteral("\t\t<frequency freq=\"%1\" bandwidth=\"%2\" power_level=\"1\" compander_lle_mode=\"2\" />\r\n")
                           .arg(400000000 + k * 12500)
                           .arg(k % 2);
    QString text = fixture("profile_v1.xml");
    // Replaces what stands between the first opening and the first closing tag and keeps the tags.
    // Both must appear in the fixture exactly as written, without attributes, since the positions
    // come from plain text search.
    const auto replaceBlock = [&](const QString& open, const QString& close, const QString& body) {
        const qsizetype from = text.indexOf(open) + open.size();
        text.replace(from, text.indexOf(close) - from, QStringLiteral("\r\n") + body + QStringLiteral("\t"));
    };
    replaceBlock(QStringLiteral("<channels>"), QStringLiteral("</channels>"), channels);
    replaceBlock(QStringLiteral("<frequencies>"), QStringLiteral("</frequencies>"), frequencies);
    // The declared channel count must match the 19 rows put in; the fixture has to say exactly "3"
    // for this replacement to take hold.
    return text.replace(QStringLiteral("numberChannels=\"3\""), QStringLiteral("numberChannels=\"19\""));
}

// Members are built in the order declared, so the folder exists before the constructor body fills
// it. The folder goes away with this object, and env.installPath points into it.
struct Installation {
    QTemporaryDir dir;
    ProfileEnvironment env;
    QString profile = fullProfile();

    Installation()
    {
        // Opening a file for writing does not create missing directories, so the subfolder has to
        // come first.
        QDir(dir.path()).mkpath(QStringLiteral("profiletemplate"));
        for (const char* name : {"DataProfile.xsd", "DataProfile.vbs"}) {
            QFile f(dir.filePath(QStringLiteral("profiletemplate/") + QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write(fixture(name).toUtf8());
        }
        env.installPath = dir.path();
        env.regionName = QStringLiteral("Europe");
        env.upDownGradeSetting.setSelectionNamespaces(dfnsSelectionNamespaces());
        env.upDownGradeSetting.loadXml(fixture("UpDownGradeSetting.stv"));
    }
};

// The installation of the source tree, started as the programs start it.
struct InstalledData {
    QTemporaryDir dir;
    std::unique_ptr<AppEnvironment> app;
    ProfileEnvironment env;
    QString profile = bench::fullProfileText(QStringLiteral(KIVOCPS_DATA_DIR));

    InstalledData()
    {
        const QString machine = dir.filePath(QStringLiteral("machine.ini"));
        {
            Hive hive(machine, Hive::Access::ReadWrite);
            const QString key = RegistryConfig::applicationKey();
            hive.createKey(key);
            hive.setValue(key, QStringLiteral("InstallPath"), RegValue::sz(QStringLiteral(KIVOCPS_DATA_DIR)));
            hive.setValue(key, QStringLiteral("DefaultLanguage"), RegValue::sz(QStringLiteral("English")));
            hive.setValue(key, QStringLiteral("ShowContextHelp"), RegValue::dword(1));
            const QString english = key + QStringLiteral("\\Language\\English");
            hive.createKey(english);
            hive.setValue(english, QStringLiteral("GUIResource"), RegValue::sz(QStringLiteral("lang/English.strings")));
        }
        AppEnvironment::Options options;
        options.machineHiveOption = machine;
        options.userHiveOption = dir.filePath(QStringLiteral("user.ini"));
        app = AppEnvironment::start(options);
        if (app)
            env = ProfileEnvironment::fromApp(*app);
    }
};

void BM_LoadFullProfile(benchmark::State& state)
{
    InstalledData install;
    if (!install.app) {
        state.SkipWithError("the installation does not start");
        return;
    }
    for (auto _ : state) {
        CRadioDataModel model(install.env);
        if (!model.LoadProfile(install.profile, false))
            state.SkipWithError("the profile did not load");
        benchmark::DoNotOptimize(model.RootItem().element().raw());
    }
}
BENCHMARK(BM_LoadFullProfile)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same load as the first one of a thread: the compiled rule script and schema a thread keeps
// from its last load are not there yet, so this is what one command line run pays.
void BM_LoadFullProfileFirstInItsThread(benchmark::State& state)
{
    InstalledData install;
    if (!install.app) {
        state.SkipWithError("the installation does not start");
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        bool loaded = false;
        std::thread([&] {
            const auto start = std::chrono::steady_clock::now();
            {
                CRadioDataModel model(install.env);
                loaded = model.LoadProfile(install.profile, false);
                benchmark::DoNotOptimize(model.RootItem().element().raw());
            }
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }).join();
        if (!loaded)
            state.SkipWithError("the profile did not load");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LoadFullProfileFirstInItsThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LoadFullProfileOnTestSchema(benchmark::State& state)
{
    Installation install;
    for (auto _ : state) {
        CRadioDataModel model(install.env);
        if (!model.LoadProfile(install.profile, false))
            state.SkipWithError("the profile did not load");
        benchmark::DoNotOptimize(model.RootItem().element().raw());
    }
}
BENCHMARK(BM_LoadFullProfileOnTestSchema)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SetAttributeValueWithHook(benchmark::State& state)
{
    Installation install;
    CRadioDataModel model(install.env);
    if (!model.LoadProfile(install.profile, false)) {
        state.SkipWithError("the profile did not load");
        return;
    }
    CDataItem setting;
    model.RootItem().GetChildByName(QStringLiteral("setting"), setting);
    int value = 0;
    for (auto _ : state) {
        int a = 0, b = 0;
        // The written values cycle through 0 to 9, so each write differs from the one before it. A
        // result of 0 means that the value was accepted.
        if (setting.SetAttributeValue(QStringLiteral("vox_level"), value++ % 10, a, 0, b) != 0)
            state.SkipWithError("the rule refused");
    }
}
BENCHMARK(BM_SetAttributeValueWithHook)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same write as one edit of a page: the hook, the record of what changed, the modified mark;
// then its undo, as the undo stack runs it.
void BM_EditAndUndo(benchmark::State& state)
{
    Installation install;
    CKivoCPSDoc doc(install.env);
    if (!doc.OnNewDocumentFromText(install.profile)) {
        state.SkipWithError("the profile did not load");
        return;
    }
    ProfileEditor editor(doc);
    CDataItem setting;
    doc.RootItem().GetChildByName(QStringLiteral("setting"), setting);
    int value = 0;
    for (auto _ : state) {
        const EditOutcome done = editor.setAttribute(setting, QStringLiteral("vox_level"), value++ % 10);
        if (!done.accepted())
            state.SkipWithError("the rule refused");
        // Undo works from the outcome this edit returned, so every iteration pairs one edit with
        // its own reversal instead of piling up changes.
        editor.undo(done);
    }
}
BENCHMARK(BM_EditAndUndo)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
