// Page switching and typed values of a profile window's views, on a profile with 19 channels in
// use: from the user's action to the page shown and laid out.

#include "platform/Hive.h"
#include "platform/RegistryConfig.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"
#include "transfer/Prompter.h"
#include "profile/ChannelTable.h"
#include "views/CBaseView.h"
#include "views/CChannelsView.h"
#include "views/ChannelTableView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/PageKind.h"
#include "views/ProfileEditSession.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace kivo;

namespace {

// Messages shown to no one, questions answered No: the time measured is the program's.
class QuietPrompter : public Prompter {
public:
    void showMessage(int, const QString&, Style) override { ++shown; }
    Answer askYesNo(int, const QString&) override { return No; }
    Answer askYesNoCancel(int, const QString&) override { return Cancel; }
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
    int shown = 0;
};

// A profile window without the application: the tree beside the page pane.
class Window : public ProfileEditSession::Host {
public:
    Window()
    {
        const QString machine = m_dir.filePath(QStringLiteral("machine.ini"));
        {
            Hive hive(machine, Hive::Access::ReadWrite);
            const QString key = RegistryConfig::applicationKey();
            hive.createKey(key);
            hive.setValue(key, QStringLiteral("InstallPath"), RegValue::sz(QStringLiteral(KIVOCPS_DATA_DIR)));
            hive.setValue(key, QStringLiteral("DefaultLanguage"), RegValue::sz(QStringLiteral("English")));
            hive.setValue(key, QStringLiteral("ShowContextHelp"), RegValue::dword(0));
        }
        AppEnvironment::Options options;
        options.machineHiveOption = machine;
        options.userHiveOption = m_dir.filePath(QStringLiteral("user.ini"));
        options.sink = [](int number, const QString& text) { fprintf(stderr, "start-up: %d %s\n", number, qPrintable(text)); };
        m_app = AppEnvironment::start(options);
        if (!m_app)
            return;
        doc = std::make_unique<CKivoCPSDoc>(ProfileEnvironment::fromApp(*m_app));
        if (!doc->OnNewDocument(QStringLiteral(KIVOCPS_DATA_DIR "/profiletemplate/Q5 UHF Display 19 Channels.rc9"))) {
            fprintf(stderr, "the template does not open\n");
            return;
        }
        ProfileEditSession::Services services;
        services.catalog = &m_app->catalog();
        services.decimalSeparator = m_app->decimalSeparator();
        services.prompter = &prompter;
        session = std::make_unique<ProfileEditSession>(*doc, services);
        session->setHost(this);
        m_layout = new QHBoxLayout(&widget);
        tree = new CKivoCPSTreeView(*session);
        m_layout->addWidget(tree);
        widget.resize(1000, 700);
        tree->OnInitialUpdate();
        for (int added = 0; tree->channelsItem()->childCount() < 19 && added < 19; ++added)
            tree->AddNewItem(tree->channelsItem());
        if (tree->channelsItem()->childCount() != 19)
            fprintf(stderr, "%d channels, messages %d\n", int(tree->channelsItem()->childCount()), prompter.shown);
        widget.show();
        QCoreApplication::processEvents();
    }

    void showPage(int kind) override
    {
        CBaseView* next = session->createPage(kind);
        delete page;
        page = next;
        m_layout->addWidget(page, 1);
        page->show();
    }

    bool ready() const { return tree && tree->channelsItem()->childCount() == 19; }

    QuietPrompter prompter;
    std::unique_ptr<CKivoCPSDoc> doc;
    std::unique_ptr<ProfileEditSession> session;
    QWidget widget;
    CKivoCPSTreeView* tree = nullptr;
    QPointer<CBaseView> page;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppEnvironment> m_app;
    QHBoxLayout* m_layout = nullptr;
};

// Made once and kept to the end: its widgets must not outlive the application object.
Window& window()
{
    static Window* w = new Window;
    return *w;
}

// Selecting the other of two tree items until its page is on screen.
void switchBetween(benchmark::State& state, int kindA, int indexA, int kindB, int indexB)
{
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no 19-channel profile");
        return;
    }
    QTreeWidgetItem* items[2] = {w.tree->itemFor(kindA, indexA), w.tree->itemFor(kindB, indexB)};
    int next = 0;
    for (auto _ : state) {
        w.tree->setCurrentItem(items[next]);
        next = 1 - next;
        QCoreApplication::processEvents(); // shown, laid out and painted
    }
}

void BM_SwitchBetweenTwoChannelPages(benchmark::State& state) { switchBetween(state, ChannelPage, 0, ChannelPage, 18); }
BENCHMARK(BM_SwitchBetweenTwoChannelPages)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SwitchBetweenRadioInformationAndChannel(benchmark::State& state) { switchBetween(state, RadioInfoPage, 0, ChannelPage, 5); }
BENCHMARK(BM_SwitchBetweenRadioInformationAndChannel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A name typed into the channel page and taken with Return: the rules, the undo step, the tree's
// item and the page's title, or the refusal with its message and the stored name back.
void typeNames(benchmark::State& state, const QStringList& names)
{
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no 19-channel profile");
        return;
    }
    w.tree->setCurrentItem(w.tree->itemFor(ChannelPage, 3));
    QCoreApplication::processEvents();
    auto* field = w.page ? qobject_cast<QLineEdit*>(w.page->control(1085)) : nullptr;
    if (!field) {
        state.SkipWithError("no name field");
        return;
    }
    field->setFocus();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(names[next]);
        next = (next + 1) % names.size();
        state.ResumeTiming();
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    state.counters["messages"] = w.prompter.shown;
    w.prompter.shown = 0;
}

void BM_TypedNameAccepted(benchmark::State& state) { typeNames(state, {QStringLiteral("GATE"), QStringLiteral("DOCK")}); }
BENCHMARK(BM_TypedNameAccepted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// CHAN 1 is another channel's name: refused with message 298 every time.
void BM_TypedNameRefused(benchmark::State& state) { typeNames(state, {QStringLiteral("CHAN 1")}); }
BENCHMARK(BM_TypedNameRefused)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The Channels page with its table of 19 channels: built, read, laid out and painted.
void BM_ChannelTableShown(benchmark::State& state)
{
    Window& w = window();
    if (!w.ready()) {
        state.SkipWithError("no 19-channel profile");
        return;
    }
    QTreeWidgetItem* items[2] = {w.tree->itemFor(RadioInfoPage), w.tree->channelsItem()};
    w.tree->setCurrentItem(items[0]);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.tree->setCurrentItem(items[1]);
        QCoreApplication::processEvents();
        w.page->repaint(); // every cell painted, not only scheduled
        state.PauseTiming();
        w.tree->setCurrentItem(items[0]);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChannelTableShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

ChannelTableView* channelTable(Window& w)
{
    w.tree->setCurrentItem(w.tree->channelsItem());
    QCoreApplication::processEvents();
    auto* page = qobject_cast<CChannelsView*>(w.page.data());
    return page ? page->channelTable() : nullptr;
}

// One code chosen on all 19 selected rows, each through the channel page's rules, as one step,
// the table and the tree shown afresh; and the undo of it.
void BM_ChannelTableChangeOfAllRows(benchmark::State& state)
{
    Window& w = window();
    ChannelTableView* table = w.ready() ? channelTable(w) : nullptr;
    if (!table) {
        state.SkipWithError("no channel table");
        return;
    }
    table->selectAll();
    const int column = table->columnOf(ChannelTable::RxCode);
    int code = 1;
    for (auto _ : state) {
        table->choose(0, column, code);
        QCoreApplication::processEvents();
        code = code % 50 + 1;
    }
    state.counters["refused"] = w.prompter.shown;
    w.prompter.shown = 0;
}
BENCHMARK(BM_ChannelTableChangeOfAllRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChannelTableUndoOfAllRows(benchmark::State& state)
{
    Window& w = window();
    ChannelTableView* table = w.ready() ? channelTable(w) : nullptr;
    if (!table) {
        state.SkipWithError("no channel table");
        return;
    }
    QUndoStack* stack = w.session->undoStack();
    int code = 1;
    for (auto _ : state) {
        state.PauseTiming();
        table = channelTable(w);
        table->selectAll();
        table->choose(0, table->columnOf(ChannelTable::RxCode), code);
        code = code % 50 + 1;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        stack->undo(); // the profile back, the tree and the Channels page shown afresh
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChannelTableUndoOfAllRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("KIVOCPS_IPC_PREFIX", QByteArray("bench-views-") + QByteArray::number(getpid()) + '-');
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
