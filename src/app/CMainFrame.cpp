/*
 * Holds the profile windows in an MDI area and ties every command of the menus and toolbar to the
 * active profile, the focused field, the cable and the running transfer. Each action is made once
 * and shared by the toolbar and the menu bar, and the menu bar is rebuilt when the first profile
 * window appears or the last one goes. A command ends in updateCommands(), which works out all
 * enabled states afresh from the flags, the focus and the transfer controller. Cable reports from
 * the monitor pass through onCableStatus() and showCableStatus() into those flags. Switching
 * between a real cable and a demo radio replaces the transfer controller, so it is refused while a
 * transfer runs.
 */
#include "app/CMainFrame.h"

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CDealerInfoDialog.h"
#include "app/CImportChannelsDlg.h"
#include "app/CKivoCPSApp.h"
#include "app/CNewProfileDlg.h"
#include "app/CProgrammingLogDlg.h"
#include "app/CReadWriteDialog.h"
#include "app/CSeriesDlg.h"
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugMemory.h"
#include "app/CommandIds.h"
#include "app/FirstPaint.h"
#include "app/HelpFile.h"
#include "app/HelpViewer.h"
#include "app/ProfileViewFactory.h"
#include "app/UiText.h"
#include "platform/CKivoCPSException.h"
#include "platform/CheckedFileWriter.h"
#include "platform/Languages.h"
#include "platform/RecentFileList.h"
#include "platform/RegistryConfig.h"
#include "profile/CKivoCPSDoc.h"
#include "platform/MessageNumbers.h"
#include "radio/CableAccess.h"
#include "radio/CableMonitor.h"
#include "radio/CableSharing.h"
#include "log/ProgrammingLog.h"
#include "radio/Transport.h"
#include "transfer/BackupStore.h"
#include "transfer/DemoRadio.h"
#include "radio/CableInventory.h"
#include "app/CCableDialog.h"
#include "transfer/TransferController.h"
#include "settings/AppEnvironment.h"
#include "settings/ProductCatalog.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace kivo::app {

namespace {

// Numbers of this window's own texts, looked up through UiText or shown by number. The enum is
// unscoped so that they convert to int without a cast.
enum {
    MsgCaptionFile = 343, MsgCaptionEdit = 344,
    MsgCaptionView = 345, MsgCaptionDevice = 346, MsgReport = 347, MsgCaptionWindow = 348, MsgCaptionHelp = 349,
    MsgLanguage = 321, MsgRestart = 330, MsgFilesLabel = 331, MsgCableConnected = 334, MsgCableNotConnected = 336,
    MsgAllFiles = 337, MsgSeveralCables = 397, MsgRecentFile = 180, MsgIdlePrompt = 57345,
    MsgUndo = 1800, MsgRedo = 1801,
};

// The Language submenu: command and key, in menu order.
const QList<QPair<int, QString>>& languageCommands()
{
    // Built on the first call and kept, so the returned reference stays valid. The number becomes
    // the action's object name; the key is what is stored, compared and looked up.
    // buildLanguageMenu() leaves out the entries that are not offered, but keeps this order.
    static const QList<QPair<int, QString>> list = {
        {32797, QStringLiteral("CaFrench")}, {32805, QStringLiteral("Chinese")},   {32791, QStringLiteral("Dutch")},
        {32789, QStringLiteral("English")},  {32799, QStringLiteral("French")},    {32788, QStringLiteral("German")},
        {32793, QStringLiteral("Italian")},  {32795, QStringLiteral("LaPortuguese")}, {32782, QStringLiteral("LaSpanish")},
        {32783, QStringLiteral("Polish")},   {32784, QStringLiteral("Portuguese")}, {32785, QStringLiteral("Russian")},
        {32802, QStringLiteral("Spanish")},
    };
    return list;
}

// The focused text field as the clipboard commands see it.
struct EditFocus {
    // Null when no text field has the focus; the three flags below are then false and say nothing.
    QWidget* widget = nullptr;
    bool readOnly = false;
    bool hasSelection = false;
    bool password = false;
};

// Tries the three Qt field families in turn, since they share no base class with these getters.
// QTextBrowser derives from QTextEdit but only displays text, so it is excluded and counts as no
// field, which lets the tree take the clipboard commands.
EditFocus focusedEdit()
{
    EditFocus e;
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        e.widget = w;
        e.readOnly = line->isReadOnly();
        e.hasSelection = line->hasSelectedText();
        // the two codeplug password fields of the general settings page
        e.password = line->echoMode() != QLineEdit::Normal || w->objectName() == QLatin1String("1059") ||
                     w->objectName() == QLatin1String("1002");
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        e.widget = w;
        e.readOnly = plain->isReadOnly();
        e.hasSelection = plain->textCursor().hasSelection();
    } else if (auto* text = qobject_cast<QTextEdit*>(w); text && !qobject_cast<QTextBrowser*>(w)) {
        e.widget = w;
        e.readOnly = text->isReadOnly();
        e.hasSelection = text->textCursor().hasSelection();
    }
    return e;
}

// The transfers' records for the log, which is opened once the window is on screen (or at the
// first record before that): its open loads the database driver and reads the file, which the
// first look of the window does not need.
class DeferredLogRecorder : public TransferRecorder {
public:
    // The function is kept and not called here, so making the recorder does not open the log.
    explicit DeferredLogRecorder(std::function<TransferRecorder*()> log) : m_log(std::move(log)) {}
    qint64 begin(const TransferRecord& record) override
    {
        // A log that cannot be opened gives key 0, and the transfer goes on unrecorded.
        TransferRecorder* log = m_log();
        return log ? log->begin(record) : 0;
    }
    void complete(qint64 key, const TransferRecord& record) override
    {
        // A key of 0 means begin() stored nothing. The log is then not asked for again, which
        // would repeat the attempt to open it and its warning.
        if (TransferRecorder* log = key > 0 ? m_log() : nullptr)
            log->complete(key, record);
    }

private:
    // Asked again for each record instead of keeping the pointer: openLog() drops a log that
    // failed to open, and a later call may succeed.
    std::function<TransferRecorder*()> m_log;
};

bool clipboardHasText()
{
    // mimeData() may return null, so the pointer is tested before its content.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// The order of the steps matters. The language key is read before createActions() checks the
// matching language, the MDI area exists before the window commands are connected to it, and the
// actions exist before the toolbar and the menus look them up by number.
CMainFrame::CMainFrame(CKivoCPSApp& app) : m_app(app)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(AppEnvironment::ApplicationName);
    setAcceptDrops(true);
    m_languageKey = app.environment().registry().readUserLanguage();
    // Both start equal. The destructor compares them to see whether the preference was changed in
    // this window's lifetime.
    m_helpPanePreference = m_helpPaneStored = app.environment().registry().helpPanePreferred();

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setAccessibleName(AppEnvironment::ApplicationName);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The signal also comes with a null window when none is active any more, so the handlers take
    // no argument and ask activeChild() themselves.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        buildMenuBar();
        updateCaption();
        updateCommands();
    });

    createActions();
    createToolBar();
    createStatusBar();
    buildMenuBar();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { trackFocus(now); });
    // Whether Paste is possible depends on the clipboard, which other programs change as well.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::updateCommands);
    updateCommands();
    // Made before the first transferSetup(), which hands out a plain pointer to it. The recorder
    // must outlive each controller that got that pointer.
    m_recorder = std::make_unique<DeferredLogRecorder>([this] { return openLog(); });
    // Once the window is on screen and the user looks at it (or after a second, for a window that
    // starts unseen): the log (its open loads the database driver and reads the file) and the
    // windows' icon (rendered in several sizes for the window manager).
    const auto settle = [this] {
        // Two timers lead here. The first to fire does the work and the second finds the flag set,
        // so the icon is set once and the log is not opened twice.
        if (std::exchange(m_settled, true))
            return;
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kivocps.svg")));
        openLog();
    };
    // Counts 100 ms from the first paint, while the next timer counts a second from construction.
    // A window painted after 300 ms settles at about 400 ms; one that stays hidden settles at 1000
    // ms.
    afterFirstPaint(this, [this, settle] { QTimer::singleShot(100, this, settle); });
    QTimer::singleShot(1000, this, settle);
}

CMainFrame::~CMainFrame()
{
    // Windows closing with this one move the focus; nothing here may follow it any more.
    disconnect(qApp, nullptr, this, nullptr);
    // The viewer is a child of this window. Deleting it here ends it while the window's members
    // still exist, instead of leaving it to the base class destructor.
    delete m_helpViewer;
    // The monitor is stopped before the transfer controller goes, and no monitor exists if
    // startCableMonitor() was never called.
    if (m_monitor)
        m_monitor->stop();
    // The dialog's confirm signal leads to the controller, so the dialog goes first. Deleting null
    // does nothing.
    delete m_progress;
    m_transfer.reset();
    // Written only when changed here: the end waits for no disk, and another instance's choice stays.
    if (m_helpPanePreference != m_helpPaneStored)
        m_app.environment().registry().storeHelpPanePreference(m_helpPanePreference);
}

// Starts watching the given cable and makes a transfer controller for it. The monitor and the
// transfers hold the same CableSharing object, which is how they take turns on the cable.
// useCable() calls this again for another cable after it has stopped and released the old monitor.
void CMainFrame::startCableMonitor(const QString& cableSpec)
{
    m_sharing = std::make_shared<CableSharing>(cableSpec);
    m_monitor = std::make_unique<CableMonitor>(m_sharing);
    // Set before start(), so that the first status report already has a receiver.
    m_monitor->setReadyCallback(this, [this](bool ready) { onCableStatus(ready); });
    m_monitor->start();
    createTransfer(cableSpec);
}

// Returns the open log, or opens it now. Null means it could not be opened; the user has then been
// warned, and the next call tries again because m_log was reset.
ProgrammingLog* CMainFrame::openLog()
{
    if (m_log)
        return m_log.get();
    m_log = std::make_unique<ProgrammingLog>(ProgrammingLog::Options{
        .server = ProgrammingLog::storedServer(m_app.environment().userHive()), .sendInBackground = true});
    // The sender thread's notices arrive queued.
    connect(m_log.get(), &ProgrammingLog::notice, this, [this](int number, const QString& text) { m_app.prompter().showNotice(number, text); },
            Qt::QueuedConnection);
    // Opened after the notice signal is connected, so notices sent during the opening are not
    // lost.
    if (QString error; !m_log->open(&error)) {
        m_app.prompter().showMessage(Msg::LogCannotOpen, error, Prompter::Warning);
        m_log.reset();
    }
    return m_log.get();
}

// Collects what a controller needs, for the window's own transfers as well as for programSeries().
// The catalog, prompter, backup store and recorder are passed as plain pointers and stay owned by
// the application or this window, so a controller must not outlive them.
TransferController::Setup CMainFrame::transferSetup(const QString& cableSpec)
{
    const AppEnvironment& env = m_app.environment();
    // Made at the first need and then shared by every later setup.
    if (!m_backups)
        m_backups = std::make_unique<BackupStore>();
    TransferController::Setup setup;
    setup.catalog = &env.catalog();
    setup.modelRegions = env.modelRegions();
    setup.prompter = &m_app.prompter();
    setup.cableSpec = cableSpec;
    // Remembered as a side effect: transferFinished() passes this path to DemoRadios::keep() after
    // a transfer, unless it is empty.
    m_demoCopy = DemoRadios::copyIn(cableSpec);
    setup.backups = m_backups.get();
    setup.recorder = m_recorder.get();
    // A function and not a document, so that a fresh profile is made each time one is asked for;
    // the caller owns the result.
    setup.newDocument = [this] { return std::make_unique<CKivoCPSDoc>(m_app.profileEnvironment()); };
    setup.confirmByUser = true;
    // The monitor and its poller watch the real cable; a demo radio's transfer pauses neither.
    const bool simulated = cableSpec.startsWith(QLatin1String("sim:"));
    // With "ftdi" the setup gets m_sharing and marks it busy. With a spec starting "sim:" it gets
    // null and marks nothing, so the monitor keeps watching for a real cable.
    setup.cableSharing = simulated ? nullptr : m_sharing;
    setup.markSharedBusy = !simulated;
    return setup;
}

// Replaces the controller, which destroys the old one together with its signal connections; that
// is why all of them are made again here. useDemoRadio(), endDemoRadio() and useCable() check
// transferRunning() before they come here, because a running transfer would lose its controller.
void CMainFrame::createTransfer(const QString& cableSpec)
{
    // Kept for programSeries(), whose transfers must use the same cable or demo radio as the
    // window's.
    m_cableSpec = cableSpec;
    m_transfer = std::make_unique<TransferController>(transferSetup(cableSpec));
    connect(m_transfer.get(), &TransferController::busyChanged, this, &CMainFrame::updateCommands);
    connect(m_transfer.get(), &TransferController::progressStarted, this, [this](const QString& title, const QString& status) {
        // The dialog is made when the first progress arrives and connected to the controller of
        // that moment. progressEnded disposes of it.
        if (!m_progress) {
            m_progress = new CReadWriteDialog(this);
            connect(m_progress, &CReadWriteDialog::confirmed, m_transfer.get(), &TransferController::confirmProgress);
        }
        m_progress->start(title, status, demoRadioInUse() ? UiText::text(Msg::DemoRadioInUse) : QString());
        // This text stays in the cable pane for the whole transfer, because showCableStatus()
        // leaves the pane alone while one is running.
        QString pane = UiText::text(303);
        if (demoRadioInUse())
            pane = UiText::format(Msg::CaptionWithNote, {pane, UiText::text(Msg::DemoRadioInUse)});
        m_cablePane->setText(pane);
        m_cablePane->setAccessibleName(pane);
    });
    connect(m_transfer.get(), &TransferController::progressChanged, this, [this](int percent, const QString& status) {
        // Progress may be reported when no dialog exists, so each of these handlers tests for it.
        if (m_progress)
            m_progress->setProgress(percent, status);
    });
    connect(m_transfer.get(), &TransferController::progressConfirmable, this, [this] {
        if (m_progress)
            m_progress->setConfirmable();
    });
    connect(m_transfer.get(), &TransferController::progressEnded, this, [this](bool) {
        if (m_progress) {
            m_progress->finish();
            // The dialog lives on until control returns to the event loop, so any of its own code
            // still on the call stack can finish.
            m_progress->deleteLater();
        }
    });
    connect(m_transfer.get(), &TransferController::finished, this, &CMainFrame::transferFinished);
}

// Switches the transfers to a simulated radio. Everything is tested first and the members change
// only after that, so a refusal leaves the radio in use as it was. While a transfer runs the
// answer is false and *error stays untouched.
bool CMainFrame::useDemoRadio(const QString& choice, QString* error)
{
    if (transferRunning())
        return false;
    // Drops "sim:" and whatever follows the first comma. The choice "sim:/tmp/site.v2.bin,x" gives
    // "/tmp/site.v2.bin" and the name "site.v2"; "sim:demo:Alpha,x" gives the name "Alpha" by
    // cutting nine characters.
    const QString simulated = choice.mid(4).section(u',', 0, 0);
    const QString name = choice.startsWith(QLatin1String("sim:demo:")) ? choice.mid(9).section(u',', 0, 0)
                                                                        : QFileInfo(simulated).completeBaseName();
    // Filled by whichever step fails, finding the spec or making the transport, and put into the
    // message below.
    QString reason;
    const QString spec = DemoRadios(m_app.environment()).cableSpec(choice, &reason);
    std::unique_ptr<Transport> probe = spec.isEmpty() ? nullptr : makeTransport(spec, &reason);
    // A spec without "sim:" is refused even if its transport could be made, so this path cannot
    // end up on a real cable.
    if (!probe || !spec.startsWith(QLatin1String("sim:"))) {
        if (error)
            *error = UiText::format(Msg::DemoRadioUnusable, {name, reason});
        return false;
    }
    m_demoSpec = spec;
    m_demoName = name;
    // Kept open while the demo radio is in use: showCableStatus() asks it whether the simulated
    // cable is still attached.
    m_demoProbe = std::move(probe);
    createTransfer(spec);
    // Set before showCableStatus(), which reads the pane's present tooltip and puts it back for a
    // demo radio.
    m_cablePane->setToolTip(UiText::format(Msg::DemoRadioTip, {name, spec.mid(4).section(u',', 0, 0)}));
    showCableStatus();
    updateCaption();
    return true;
}

// Goes back to the real cable. Does nothing without a demo radio or during a transfer, whose
// controller createTransfer() would destroy.
void CMainFrame::endDemoRadio()
{
    if (!demoRadioInUse() || transferRunning())
        return;
    m_demoSpec.clear();
    m_demoName.clear();
    m_demoProbe.reset();
    m_cablePane->setToolTip(QString());
    // The monitored cable is taken up again, or "ftdi" if no monitor was ever started.
    createTransfer(m_sharing ? m_sharing->cableSpec : QStringLiteral("ftdi"));
    showCableStatus();
    updateCaption();
}

void CMainFrame::chooseDemoRadio()
{
    const DemoRadios demos(m_app.environment());
    const QStringList names = demos.names();
    if (names.isEmpty()) {
        m_app.showMessage(Msg::DemoRadioUnusable, {QString(), UiText::text(296)});
        // Clicking the checkable menu item has already flipped its check mark. updateCommands()
        // sets it back to whether a demo radio is in use, so each way out of this method calls it,
        // also after Cancel.
        updateCommands();
        return;
    }
    CNewProfileDlg dialog(names, this, Msg::DemoChooserCaption, Msg::DemoChooserGroup);
    dialog.setObjectName(QStringLiteral("demoRadioChooser"));
    if (dialog.exec() == QDialog::Accepted && !dialog.chosenName().isEmpty()) {
        // The prefix marks a demo radio chosen by name; useDemoRadio() cuts it off again to get
        // the name it shows.
        if (QString error; !useDemoRadio(QStringLiteral("sim:demo:") + dialog.chosenName(), &error))
            m_app.showText(error);
    }
    updateCommands();
}

// A transfer counts as running until the controller is both no longer busy and idle, which covers
// the stretch in which only one of the two holds.
bool CMainFrame::transferRunning() const { return m_transfer && (m_transfer->busy() || !m_transfer->idle()); }

// Runs one of the four device commands. The call returns once the controller has accepted or
// refused the operation; what follows a finished transfer is done in transferFinished().
void CMainFrame::startTransfer(int id)
{
    if (!m_transfer || transferRunning())
        return;
    if (!m_brailleWarned && !demoRadioInUse()) {
        // Set before the check and whatever its result, so the system is asked once per window, at
        // the first transfer over a real cable.
        m_brailleWarned = true;
        if (const QString warning = CableInventory().brailleWarning(); !warning.isEmpty())
            m_app.prompter().showMessage(Msg::BrailleWarning, warning, Prompter::Warning);
    }
    CChildFrame* child = activeChild();
    // Remembered because another window may be in front when the read ends; transferFinished()
    // refreshes this one.
    m_transferTarget = child;
    // A read may replace the profile in front: what was typed there counts before it asks.
    if (child && (id == IdRead || id == IdWrite) && !child->commitPending())
        return;
    CKivoCPSDoc* doc = child ? &child->document() : nullptr;
    bool started = false;
    switch (id) {
    // A read works without an open profile as well: doc is then null, and the result can arrive as
    // a new document.
    case IdRead: started = m_transfer->read(doc); break;
    case IdWrite:
        if (!child)
            return;
        started = m_transfer->write(doc);
        break;
    case IdReset: started = m_transfer->reset(); break;
    case IdFactoryReset: started = m_transfer->factoryReset(); break;
    }
    // The commands turn grey at once, without waiting for the next cable report. showCableStatus()
    // allows them again when the cable is ready and no transfer runs.
    if (started)
        m_flags.readAllowed = m_flags.resetAllowed = m_flags.factoryResetAllowed = false;
    updateCommands();
}

// Deals with the result. A read that made a new profile gets its own window; a successful read
// into an open profile refreshes that window; after other operations or a failure only the
// commands are updated.
void CMainFrame::transferFinished()
{
    // An empty path means that no demo radio copy is in use. A copy that cannot be kept is
    // reported in the status bar and does not stop the rest.
    if (QString error; !m_demoCopy.isEmpty() && !DemoRadios::keep(m_demoCopy, &error))
        showNotice(error);
    const int operation = m_transfer->currentOperation();
    // Ownership moves from the controller to this pointer and on to the application. The operation
    // is read beforehand, since the branch below needs it.
    if (std::unique_ptr<CKivoCPSDoc> doc = m_transfer->takeNewDocument()) {
        m_app.adoptDocument(std::move(doc));
    } else if (operation == TransferController::ReadOperation && m_transfer->result() == TransferController::Succeeded &&
               m_transferTarget) {
        m_transferTarget->rebuildViews(); // the read replaced the open profile
        m_transferTarget->updateTitle();
    }
    m_transferTarget = nullptr;
    updateCommands();
}

// Makes an action and files it under its command number. The same number is its object name and
// the number of its tip text; textNumber is the menu label, or 0 for none.
QAction* CMainFrame::makeAction(int id, int textNumber, const QKeySequence& key)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::number(id));
    const QString label = textNumber ? UiText::menuLabel(textNumber) : QString();
    a->setText(label);
    if (!key.isEmpty())
        a->setShortcut(key);
    const QString tip = UiText::text(id);     // "description\nshort tip"
    if (!tip.isEmpty()) {
        // A tip "Opens a profile\nOpen" gives the status bar "Opens a profile" and the tooltip
        // "Open". Without a line break the whole tip goes to the status bar, and the tooltip is
        // the label without its markers.
        a->setStatusTip(tip.section(u'\n', 0, 0));
        a->setToolTip(tip.contains(u'\n') ? tip.section(u'\n', 1) : UiText::plain(label));
    }
    m_actions.insert(id, a);
    return a;
}

// Makes every command once, before the toolbar and the menus. Menus are thrown away and rebuilt
// later, while these actions belong to the window and keep their shortcuts, check marks and
// connections.
void CMainFrame::createActions()
{
    connect(makeAction(IdFileNew, 350, QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this, [this] { m_app.fileNew(); });
    connect(makeAction(IdFileOpen, 351, QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this, &CMainFrame::fileOpen);
    connect(makeAction(IdFileClose, 352), &QAction::triggered, this, [this] {
        if (CChildFrame* c = activeChild())
            c->close();
    });
    connect(makeAction(IdFileSave, 353, QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this, [this] { fileSave(false); });
    connect(makeAction(IdFileSaveAs, 354), &QAction::triggered, this, [this] { fileSave(true); });
    // Called through a lambda so that the path takes its empty default, which makes
    // importChannels() ask for a file.
    connect(makeAction(IdFileImportChannels, Msg::PlanImportMenu), &QAction::triggered, this, [this] { importChannels(); });
    connect(makeAction(IdFileExportChannels, Msg::PlanExportMenu), &QAction::triggered, this, [this] { exportChannels(); });
    connect(makeAction(IdAppExit, 355), &QAction::triggered, this, &QWidget::close);
    for (int id : {IdEditAdd, IdEditCut, IdEditCopy, IdEditPaste, IdEditDelete, IdEditRename}) {
        static const QHash<int, QPair<int, QKeySequence>> texts = {
            {IdEditAdd, {356, QKeySequence(Qt::CTRL | Qt::Key_A)}},   {IdEditCut, {357, QKeySequence(QKeySequence::Cut)}},
            {IdEditCopy, {358, QKeySequence(QKeySequence::Copy)}},    {IdEditPaste, {359, QKeySequence(QKeySequence::Paste)}},
            {IdEditDelete, {360, QKeySequence(QKeySequence::Delete)}}, {IdEditRename, {361, QKeySequence(Qt::Key_F2)}},
        };
        connect(makeAction(id, texts[id].first, texts[id].second), &QAction::triggered, this, [this, id] { editCommand(id); });
    }
    // Undo and Redo of the active profile; a text field being typed in keeps its own.
    connect(makeAction(IdEditUndo, MsgUndo, QKeySequence(QKeySequence::Undo)), &QAction::triggered, this, [this] {
        if (QUndoStack* stack = activeUndoStack())
            stack->undo();
    });
    connect(makeAction(IdEditRedo, MsgRedo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)), &QAction::triggered, this, [this] {
        if (QUndoStack* stack = activeUndoStack())
            stack->redo();
    });
    // The Delete key is the tree's own (and every field's); the menu only names it.
    m_actions.value(IdEditDelete)->setShortcutContext(Qt::WidgetShortcut);
    connect(makeAction(IdDealerInfo, 362), &QAction::triggered, this, &CMainFrame::dealerInfo);
    QAction* toolbar = makeAction(IdViewToolbar, 363);
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    // Connected to toggled, so it also follows a setChecked() from createToolBar(). The two cannot
    // chase each other, because toggled is sent only when the state really changes.
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        if (m_toolBar)
            m_toolBar->setVisible(on);
    });
    QAction* status = makeAction(IdViewStatusBar, 364);
    status->setCheckable(true);
    status->setChecked(true);
    connect(status, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* helpPane = makeAction(IdHelpPane, 399);
    helpPane->setCheckable(true);
    // Connected to triggered, which setChecked() does not send. With toggled, the check mark set
    // by updateCommands() would switch the pane again.
    connect(helpPane, &QAction::triggered, this, [this] {
        if (CChildFrame* c = activeChild())
            c->toggleHelpPane();
        updateCommands();
    });
    for (const auto& [id, text, key] : {std::tuple{IdRead, 365, QKeySequence(Qt::CTRL | Qt::Key_R)},
                                        std::tuple{IdWrite, 366, QKeySequence(Qt::CTRL | Qt::Key_W)},
                                        std::tuple{IdReset, 367, QKeySequence(Qt::CTRL | Qt::Key_E)},
                                        std::tuple{IdFactoryReset, 507, QKeySequence()}}) {
        const int command = id;
        connect(makeAction(id, text, key), &QAction::triggered, this, [this, command] { startTransfer(command); });
    }
    QAction* cable = makeAction(IdCable, Msg::CableMenu);
    cable->setToolTip(UiText::plain(cable->text()));
    connect(cable, &QAction::triggered, this, &CMainFrame::chooseCable);
    QAction* demo = makeAction(IdUseDemoRadio, Msg::UseDemoRadioItem);
    demo->setCheckable(true);
    demo->setStatusTip(UiText::text(Msg::UseDemoRadioTip));
    demo->setToolTip(UiText::plain(demo->text()));
    // Also triggered and not toggled, since updateCommands() sets this check mark as well. The
    // decision rests on demoRadioInUse(), not on the mark, which the click has already changed.
    connect(demo, &QAction::triggered, this, [this] {
        if (demoRadioInUse())
            endDemoRadio();
        else
            chooseDemoRadio();
    });
    QAction* log = makeAction(IdProgrammingLog, Msg::MenuProgrammingLog);
    log->setStatusTip(UiText::text(Msg::MenuProgrammingLogTip));
    log->setToolTip(UiText::plain(log->text()));
    connect(log, &QAction::triggered, this, &CMainFrame::programmingLog);
    QAction* series = makeAction(IdProgramSeries, Msg::MenuProgramSeries);
    series->setStatusTip(UiText::text(Msg::MenuProgramSeriesTip));
    series->setToolTip(UiText::plain(series->text()));
    connect(series, &QAction::triggered, this, &CMainFrame::programSeries);
    connect(makeAction(IdReport, MsgReport), &QAction::triggered, this, &CMainFrame::report);
    connect(makeAction(IdWindowCascade, 370), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(makeAction(IdWindowTile, 371), &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    connect(makeAction(IdHelpContents, 369, QKeySequence(Qt::Key_F1)), &QAction::triggered, this, &CMainFrame::helpContents);
    QAction* aboutAction = makeAction(IdAppAbout, 368);
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    aboutAction->setText(UiText::menuLabel(368) + QStringLiteral(" Q5 && Q7 CPS..."));
    connect(aboutAction, &QAction::triggered, this, &CMainFrame::about);

    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    for (const auto& [id, key] : languageCommands()) {
        // The key serves as a provisional text until buildLanguageMenu() puts in the display name.
        // These actions go into their own map and not into m_actions, so they are not added to the
        // window below.
        auto* a = new QAction(key, this);
        a->setObjectName(QString::number(id));
        a->setCheckable(true);
        a->setChecked(key == m_languageKey);
        m_languageGroup->addAction(a);
        m_languageActions.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { changeLanguage(key); });
    }
    // Every action works from anywhere in the window, menus shown or not.
    addActions(m_actions.values());
}

void CMainFrame::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setAccessibleName(UiText::plain(UiText::text(363)));
    m_toolBar->setWindowTitle(m_toolBar->accessibleName()); // its entry in the toolbar's context menu
    // hidden from its context menu or closed while floating: View > Toolbar follows
    connect(m_toolBar, &QToolBar::visibilityChanged, this, [this] {
        // isVisibleTo() tells whether the toolbar itself was hidden. isVisible() would also be
        // false while the whole window is hidden, which would clear the check mark and so hide the
        // toolbar for good.
        if (QAction* a = m_actions.value(IdViewToolbar))
            a->setChecked(m_toolBar->isVisibleTo(this));
    });
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setFloatable(true);
    m_toolBar->setMovable(true);
    // Command number and label number in toolbar order; a pair of zeros stands for a separator.
    static const QList<QPair<int, int>> buttons = {
        {IdFileNew, 249},  {IdFileOpen, 250},  {IdFileSave, 251}, {0, 0},         {IdEditAdd, 252},
        {IdEditDelete, 253}, {0, 0},           {IdEditCut, 254},  {IdEditCopy, 255}, {IdEditPaste, 256},
        {0, 0},            {IdRead, 257},      {IdWrite, 258},    {0, 0},         {IdReport, 259},
        {IdAppAbout, 260},
    };
    static const QHash<int, QString> icons = {
        {IdFileNew, QStringLiteral("new")},    {IdFileOpen, QStringLiteral("open")}, {IdFileSave, QStringLiteral("save")},
        {IdEditAdd, QStringLiteral("add")},    {IdEditDelete, QStringLiteral("delete")}, {IdEditCut, QStringLiteral("cut")},
        {IdEditCopy, QStringLiteral("copy")},  {IdEditPaste, QStringLiteral("paste")}, {IdRead, QStringLiteral("read")},
        {IdWrite, QStringLiteral("write")},    {IdReport, QStringLiteral("report")}, {IdAppAbout, QStringLiteral("about")},
    };
    for (const auto& [id, label] : buttons) {
        if (!id) {
            m_toolBar->addSeparator();
            continue;
        }
        // Used without a null test, so each command in the list above must have been made in
        // createActions() and needs an entry in the icon table.
        QAction* a = m_actions.value(id);
        a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icons.value(id))));
        // The icon text is the short label under the image; the action's own text remains the menu
        // label.
        a->setIconText(UiText::text(label));
        m_toolBar->addAction(a);
        QWidget* button = m_toolBar->widgetForAction(a);
        button->setObjectName(QString::number(id));
        button->setAccessibleName(UiText::text(label));
        // Each button as wide as its label with room to spare: the style cuts a label short
        // already at its bare size hint, and one width for all would push German labels such
        // as "Ausschneiden" off a 1280-pixel screen.
        const int spare = button->fontMetrics().averageCharWidth() * 2;
        // With an average character of 7 pixels the floor is 63 and the spare room 14: a button
        // with a hint of 40 gets 63, one with a hint of 80 gets 94.
        button->setMinimumWidth(qMax(button->sizeHint().width() + spare, button->fontMetrics().averageCharWidth() * 9));
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setAccessibleName(UiText::plain(UiText::text(364)));
    // The idle prompt is the message pane's own text: a status tip or a notice covers it while it
    // lasts, and it shows again after.
    m_idlePrompt = new QLabel(UiText::text(MsgIdlePrompt), bar);
    m_idlePrompt->setObjectName(QStringLiteral("idlePrompt"));
    m_idlePrompt->setAccessibleName(m_idlePrompt->text());
    // The stretch factor gives this label all the width that the permanent cable pane leaves.
    bar->addWidget(m_idlePrompt, 1);
    m_cablePane = new QLabel(UiText::text(MsgCableNotConnected), bar);
    m_cablePane->setObjectName(QStringLiteral("cablePane"));
    m_cablePane->setAccessibleName(m_cablePane->text());
    // The 16 extra pixels make up for the margins of 8 on either side set below.
    m_cablePane->setMinimumWidth(m_cablePane->fontMetrics().horizontalAdvance(UiText::text(MsgCableNotConnected)) + 16);
    m_cablePane->setContentsMargins(8, 0, 8, 0); // the last pane: clear of the window's edge
    bar->addPermanentWidget(m_cablePane);
    // No caps, num and scroll lock panes: the platform does not tell the lock states to programs.
}

// Shows a text in the status bar for 15 seconds, shortened in the middle so that both ends of a
// path stay readable. The full text is the bar's tooltip meanwhile.
void CMainFrame::showNotice(const QString& text)
{
    QStatusBar* bar = statusBar();
    // A bar of 1000 pixels with a pane of 200 and characters of 7 leaves 1000 - 200 - 42 = 758. A
    // very narrow bar still counts as 80.
    const int room = qMax(bar->width() - m_cablePane->width() - bar->fontMetrics().averageCharWidth() * 6, 80);
    bar->showMessage(bar->fontMetrics().elidedText(text, Qt::ElideMiddle, room), 15000);
    bar->setToolTip(text);
    QTimer::singleShot(15000, bar, [bar, text] {
        // A newer notice may have replaced the tooltip in the meantime; the older timer then
        // leaves it alone.
        if (bar->toolTip() == text)
            bar->setToolTip(QString());
    });
}

QMenu* CMainFrame::addMenu(int captionNumber, const QString& name)
{
    QMenu* menu = menuBar()->addMenu(UiText::text(captionNumber));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    // The states are worked out again just before the menu opens, which catches changes that sent
    // no signal to this window.
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
    return menu;
}

// Builds the submenu from the shared language actions, or returns null when there is nothing to
// choose. Called once, by the first buildMenuBar().
QMenu* CMainFrame::buildLanguageMenu()
{
    const ProductCatalog& catalog = m_app.environment().catalog();
    const QStringList supported = catalog.GetSupportLanguages();
    const QStringList& offered = m_app.environment().offeredLanguages();
    if (RegistryConfig::supportedLanguageTest(QString(), supported) == -1 || offered.size() < 2)
        return nullptr; // English alone: no Language menu
    auto* menu = new QMenu(UiText::text(MsgLanguage), menuBar());
    menu->setObjectName(QStringLiteral("menuLanguage"));
    menu->menuAction()->setObjectName(QStringLiteral("menuLanguage"));
    for (const auto& [id, key] : languageCommands()) {
        if (!offered.contains(key))
            continue;
        QAction* a = m_languageActions.value(key);
        const QString name = catalog.GetLanguageDisplayName(key);
        // A language without a display name in the catalog is shown by its key.
        a->setText(name.isEmpty() ? key : name);
        menu->addAction(a);
    }
    return menu;
}

// Builds the menu bar in one of two forms, with or without the profile commands. The form depends
// on whether any sub-window exists, and a call that would give the same form returns at once, so
// it may be called after every window change.
void CMainFrame::buildMenuBar()
{
    const bool profile = !m_mdi->subWindowList().isEmpty();
    if (m_menusBuilt && profile == m_profileMenus)
        return;
    m_menusBuilt = true;
    m_profileMenus = profile;
    menuBar()->clear();
    // The Language menu stays as it is: what is installed does not change with the profiles.
    if (!m_languageMenuMade) {
        m_languageMenuMade = true;
        m_languageMenu = buildLanguageMenu();
    }
    // No new menu exists yet at this point, so the children found are the old menus and the
    // Language menu, which is kept and added again below.
    for (QMenu* old : menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old == m_languageMenu)
            continue;
        // Without their names the old menus cannot be mistaken for the new ones in a lookup by
        // object name while they wait for deletion.
        old->setObjectName(QString()); // it may be the menu whose command runs now: deleted later
        old->menuAction()->setObjectName(QString());
        old->deleteLater();
    }
    const auto a = [this](int id) { return m_actions.value(id); };

    QMenu* file = addMenu(MsgCaptionFile, QStringLiteral("menuFile"));
    file->addAction(a(IdFileNew));
    file->addAction(a(IdFileOpen));
    if (profile) {
        file->addAction(a(IdFileClose));
        file->addAction(a(IdFileSave));
        file->addAction(a(IdFileSaveAs));
        file->addSeparator();
        file->addAction(a(IdFileImportChannels));
        file->addAction(a(IdFileExportChannels));
    }
    file->addSeparator();
    // Marks the place in front of which the recent files are inserted.
    QAction* recentEnd = file->addSeparator();
    file->addAction(a(IdAppExit));
    connect(file, &QMenu::aboutToShow, this, [this, file, recentEnd] { fillRecentFiles(file, recentEnd); });
    // Needed now and not only when the menu opens: m_recentActions still points to entries owned
    // by the old File menu, which is about to be deleted. This call removes them from the list
    // while they still exist.
    fillRecentFiles(file, recentEnd);

    QMenu* edit = addMenu(MsgCaptionEdit, QStringLiteral("menuEdit"));
    if (profile) {
        edit->addAction(a(IdEditUndo));
        edit->addAction(a(IdEditRedo));
        edit->addSeparator();
        edit->addAction(a(IdEditAdd));
        edit->addSeparator();
        edit->addAction(a(IdEditCut));
        edit->addAction(a(IdEditCopy));
        edit->addAction(a(IdEditPaste));
        edit->addSeparator();
        edit->addAction(a(IdEditDelete));
        edit->addAction(a(IdEditRename));
        edit->addSeparator();
    }
    edit->addAction(a(IdDealerInfo));
    if (m_languageMenu)
        edit->addMenu(m_languageMenu);

    QMenu* view = addMenu(MsgCaptionView, QStringLiteral("menuView"));
    view->addAction(a(IdViewToolbar));
    view->addAction(a(IdViewStatusBar));
    if (profile) {
        view->addSeparator();
        view->addAction(a(IdHelpPane));
    }

    // Factory Reset is taken out of the Device menu once the menus are adjusted, with its separator.
    QMenu* device = addMenu(MsgCaptionDevice, QStringLiteral("menuDevice"));
    device->addAction(a(IdRead));
    if (profile)
        device->addAction(a(IdWrite));
    device->addAction(a(IdReset));
    device->addSeparator();
    device->addAction(a(IdCable));
    device->addAction(a(IdUseDemoRadio));
    device->addSeparator();
    if (profile)
        device->addAction(a(IdProgramSeries));
    device->addAction(a(IdProgrammingLog));

    if (profile) {
        // The menu bar shows the command by its text alone, so it gets an action without the image.
        QAction* report = menuBar()->addAction(UiText::text(MsgReport));
        report->setObjectName(QStringLiteral("menuReport"));
        // The copy takes over the present state here and follows later changes through the signal
        // below.
        report->setEnabled(a(IdReport)->isEnabled());
        connect(report, &QAction::triggered, a(IdReport), &QAction::trigger);
        connect(a(IdReport), &QAction::enabledChanged, report, &QAction::setEnabled);
        QMenu* window = addMenu(MsgCaptionWindow, QStringLiteral("menuWindow"));
        window->addAction(a(IdWindowCascade));
        window->addAction(a(IdWindowTile));
    }
    QMenu* help = addMenu(MsgCaptionHelp, QStringLiteral("menuHelp"));
    help->addAction(a(IdHelpContents));
    help->addSeparator();
    help->addAction(a(IdAppAbout));
    for (QAction* top : menuBar()->actions())
        top->setProperty("accessibleName", UiText::plain(top->text()));
}

// Replaces the recent file entries in front of the given separator. Runs at each rebuild and each
// time the menu opens, so the list also shows files opened since.
void CMainFrame::fillRecentFiles(QMenu* file, QAction* before)
{
    for (QAction* old : m_recentActions) {
        file->removeAction(old);
        // The entry may be the one whose command is running, so it gives up its name now and is
        // deleted later.
        old->setObjectName(QString());
        old->deleteLater();
    }
    m_recentActions.clear();
    const QStringList entries = m_app.recentFiles().entries();
    if (entries.isEmpty()) {
        auto* none = new QAction(UiText::text(MsgRecentFile), file);
        none->setObjectName(QString::number(IdFileMru1));
        // An empty list shows one disabled entry, which carries the number of the first recent
        // file.
        none->setEnabled(false);
        file->insertAction(before, none);
        m_recentActions << none;
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        QString shown = entries[i];
        // Keeps an ampersand in a path visible: "R&D" would otherwise lose it and mark the D as
        // shortcut letter.
        shown.replace(u'&', QStringLiteral("&&"));
        // The first entry reads "&1 path", so the digit is its shortcut key. The path is filled in
        // last, so a "%1" or "%2" inside it is not taken for a placeholder.
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), file);
        entry->setObjectName(QString::number(IdFileMru1 + i));
        // The entry remembers its index, not its path; openRecent() reads the list again and
        // checks the range.
        connect(entry, &QAction::triggered, this, [this, i] { openRecent(i); });
        file->insertAction(before, entry);
        m_recentActions << entry;
    }
}

QList<CChildFrame*> CMainFrame::childFrames() const
{
    QList<CChildFrame*> frames;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (auto* c = qobject_cast<CChildFrame*>(w))
            frames << c;
    return frames;
}

// currentSubWindow() still names the window when the application itself is not in front, where
// activeSubWindow() gives null. The result is null without a window or for one of another type.
CChildFrame* CMainFrame::activeChild() const { return qobject_cast<CChildFrame*>(m_mdi->currentSubWindow()); }

// Puts a profile window into the area, gives it size and place, and makes it the active one.
void CMainFrame::addChild(CChildFrame* child)
{
    m_mdi->addSubWindow(child);
    // Queued, because the signal is sent from inside the destructor. By the time the handler runs,
    // the window has left the area's list and buildMenuBar() sees the true number.
    connect(child, &QObject::destroyed, this, [this] {
        buildMenuBar();
        updateCaption();
        updateCommands();
    }, Qt::QueuedConnection);
    // Each new window a step below and right of the one before, as cascaded windows are.
    const int step = 26 * ((m_mdi->subWindowList().size() - 1) % 8);
    // Holds the window through a QPointer, since it may be closed before the delayed call below.
    const auto fit = [this, step, child = QPointer<CChildFrame>(child)] {
        if (!child)
            return;
        const QSize area = m_mdi->viewport()->size();
        // Four fifths of the area, but at least 640 by 420 and no larger than the area. An area of
        // 1000 by 700 gives 800 by 560, one of 700 by 500 gives 640 by 420, and one of 600 by 400
        // is filled.
        child->resize(qMin(area.width(), qMax(640, area.width() * 4 / 5)), qMin(area.height(), qMax(420, area.height() * 4 / 5)));
        child->move(step, step);
    };
    fit();
    if (!isVisible())
        QTimer::singleShot(0, this, fit); // opened before the window was laid out (the command line)
    child->show();
    m_mdi->setActiveSubWindow(child);
    buildMenuBar();
    updateCaption();
    updateCommands();
}

QUndoStack* CMainFrame::activeUndoStack() const
{
    CChildFrame* child = activeChild();
    // Null without an active profile; callers test the result before using it.
    return child ? m_app.viewFactory().undoStack(*child) : nullptr;
}

void CMainFrame::clearTreeEditFlags()
{
    // Only the tree's three flags are cleared. The transfer flags depend on the cable and are left
    // alone.
    m_flags.addAllowed = m_flags.deleteAllowed = m_flags.renameAllowed = false;
    updateCommands();
}

void CMainFrame::updateCaption()
{
    CChildFrame* child = activeChild();
    QString caption = child ? AppEnvironment::ApplicationName + QStringLiteral(" - ") + child->document().GetTitle()
                            : AppEnvironment::ApplicationName;
    if (demoRadioInUse())
        caption = UiText::format(Msg::CaptionWithNote, {caption, UiText::text(Msg::DemoRadioInUse)});
    setWindowTitle(caption);
}

void CMainFrame::addRecentFile(const QString& path) { m_app.recentFiles().add(path); }

// Follows the selection of the field that has just got the focus, so that Cut, Copy and Delete
// change with it. now is null when the focus leaves the application.
void CMainFrame::trackFocus(QWidget* now)
{
    // Without this, every return to the same field would add another set of connections, and
    // updateCommands() would run several times per change.
    if (m_trackedEdit)
        m_trackedEdit->disconnect(this);
    m_trackedEdit = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(now)) {
        connect(line, &QLineEdit::selectionChanged, this, &CMainFrame::updateCommands);
        connect(line, &QLineEdit::textChanged, this, &CMainFrame::updateCommands);
        m_trackedEdit = now;
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(now)) {
        connect(plain, &QPlainTextEdit::selectionChanged, this, &CMainFrame::updateCommands);
        m_trackedEdit = now;
    } else if (auto* text = qobject_cast<QTextEdit*>(now)) {
        connect(text, &QTextEdit::selectionChanged, this, &CMainFrame::updateCommands);
        m_trackedEdit = now;
    }
    updateCommands();
}

// Sets the state of every command from the present situation and remembers nothing itself, so it
// can be called at any time and as often as needed. Later lines override earlier ones for the same
// command, so the order matters for the edit commands.
void CMainFrame::updateCommands()
{
    const bool profile = activeChild() != nullptr;
    const bool busy = transferRunning();
    const EditFocus edit = focusedEdit();
    // In a password field Cut, Copy and Paste come out disabled: it is not editable here, and with
    // a field in focus there is no tree to ask either.
    const bool editable = edit.widget && !edit.password;
    const auto set = [this](int id, bool on) {
        if (QAction* a = m_actions.value(id))
            a->setEnabled(on);
    };
    set(IdFileClose, profile);
    set(IdFileSave, profile);
    set(IdFileSaveAs, profile);
    set(IdFileImportChannels, profile && !busy);
    set(IdFileExportChannels, profile);
    set(IdEditAdd, profile && m_flags.addAllowed);
    // without a text field in focus, the tree's channel commands
    QWidget* tree = profile && !edit.widget ? activeChild()->tree() : nullptr;
    // False without a tree, that is, without a profile or while a text field has the focus.
    const auto treeCan = [&](int id) { return tree && m_app.viewFactory().treeCommandEnabled(tree, id); };
    set(IdEditCopy, editable ? edit.hasSelection : treeCan(IdEditCopy));
    set(IdEditCut, editable ? edit.hasSelection && !edit.readOnly : treeCan(IdEditCut));
    set(IdEditPaste, editable ? !edit.readOnly && clipboardHasText() : treeCan(IdEditPaste));
    set(IdEditDelete, edit.widget && !edit.readOnly ? edit.hasSelection : profile && m_flags.deleteAllowed);
    set(IdEditRename, profile && m_flags.renameAllowed);
    // a page's own list with the focus takes them itself
    if (QWidget* focus = QApplication::focusWidget(); profile && focus && m_app.viewFactory().takesEditCommands(focus))
        for (int id : {IdEditCut, IdEditCopy, IdEditPaste, IdEditDelete, IdEditRename})
            set(id, m_app.viewFactory().focusCommandEnabled(focus, id));
    // Undo and Redo are blocked during a transfer, so that the profile is not changed by them
    // meanwhile.
    QUndoStack* stack = activeUndoStack();
    set(IdEditUndo, stack && stack->canUndo() && !busy);
    set(IdEditRedo, stack && stack->canRedo() && !busy);
    set(IdRead, m_flags.readAllowed && !busy);
    set(IdWrite, profile && m_flags.readAllowed && !busy);
    set(IdReset, m_flags.resetAllowed && !busy);
    set(IdFactoryReset, m_flags.factoryResetAllowed && !busy);
    set(IdUseDemoRadio, !busy);
    set(IdProgramSeries, profile && m_flags.readAllowed && !busy);
    set(IdProgrammingLog, true);
    if (QAction* demo = m_actions.value(IdUseDemoRadio))
        demo->setChecked(demoRadioInUse());
    set(IdReport, profile);
    set(IdHelpPane, profile);
    set(IdWindowCascade, profile);
    set(IdWindowTile, profile);
    // setChecked() sends no triggered signal, so this updates the mark without switching the pane.
    if (QAction* help = m_actions.value(IdHelpPane))
        help->setChecked(profile && activeChild()->helpShown());
    // Clicking a language moves the mark within the exclusive group; this puts it on the language
    // in use.
    if (QAction* lang = m_languageActions.value(m_languageKey))
        lang->setChecked(true);
}

// Receives each report of the cable monitor: warns of several cables, ends a demo radio when a
// real cable appears, and otherwise refreshes the pane and the flags.
void CMainFrame::onCableStatus(bool ready)
{
    const int count = m_monitor ? m_monitor->sharing().deviceCount.load() : 0;
    // The flag keeps reports that arrive while the warning is open from stacking up more boxes. It
    // is cleared when the box closes, so a later report may warn again.
    if (count > 1 && !m_severalCablesShown) {
        m_severalCablesShown = true;
        // The cables by name where the system lists them, else the count alone.
        const QList<CableEntry> cables = CableInventory().usableBy(m_sharing ? m_sharing->cableSpec : QStringLiteral("ftdi"));
        const QString text = cables.size() > 1 ? CableInventory::severalCablesText(cables) : UiText::format(MsgSeveralCables, {count});
        auto* box = new QMessageBox(QMessageBox::Warning, AppEnvironment::ApplicationName, text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("severalCablesWarning"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QDialog::finished, this, [this] { m_severalCablesShown = false; });
        // open() does not wait for the answer, so the rest of this report is handled at once.
        box->open();
    }
    // Stored before endDemoRadio(), because the showCableStatus() inside it reads this value.
    m_cableReady = ready;
    // A real cable plugged in is the radio meant: the demo gives way once its transfer is over.
    if (ready && demoRadioInUse() && !transferRunning()) {
        endDemoRadio();
        showNotice(UiText::text(Msg::DemoRadioEnded));
        // endDemoRadio() has already refreshed the pane and the commands.
        return;
    }
    showCableStatus();
}

// Derives the transfer flags, the pane's text and its tooltip from the cable, the demo radio and
// the running transfer. An empty pane text means "leave the pane as it is", which keeps the
// progress text during a transfer.
void CMainFrame::showCableStatus()
{
    const bool busy = transferRunning();
    bool ready = m_cableReady;
    QString pane;
    QString tip = m_cablePane->toolTip();
    if (demoRadioInUse()) {
        // the demo radio is attached unless the simulator pulled its cable
        int count = 0, first = -1;
        // For a demo radio the monitor's answer does not count; its own transport is asked, and it
        // must report success and at least one cable.
        ready = m_demoProbe && m_demoProbe->countCables(count, first) == TransportOk && count > 0;
    }
    if (!ready) {
        m_flags.readAllowed = m_flags.resetAllowed = m_flags.factoryResetAllowed = false;
        if (!busy)
            pane = UiText::text(MsgCableNotConnected);
        // A cable the system keeps from this user is attached all the same: say so, and how to get access.
        if (const auto denied = busy || demoRadioInUse() ? std::nullopt : CableAccess::findDenied()) {
            // Looked for only when no transfer runs and no demo radio is in use. This text
            // replaces the "not connected" one set above.
            pane = UiText::text(Msg::CableNoAccess);
            tip = CableAccess::text(*denied);
        } else if (!demoRadioInUse()) {
            tip.clear();
        }
    } else if (busy) {
        m_flags.readAllowed = m_flags.resetAllowed = m_flags.factoryResetAllowed = false;
    } else {
        // Only an attached cable without a running transfer allows the device commands.
        m_flags.readAllowed = m_flags.resetAllowed = m_flags.factoryResetAllowed = true;
        pane = UiText::text(demoRadioInUse() ? int(Msg::DemoRadioInUse) : int(MsgCableConnected));
        if (!demoRadioInUse()) {
            tip.clear();
            // The user's own choice of cable, by the name it was chosen with.
            const QString chosen = m_app.environment().registry().readCableChoice();
            // The name is added only if the monitor really watches the stored choice. The part
            // after the first colon is shown: "a:b:c" gives "b:c".
            if (!chosen.isEmpty() && m_sharing && m_sharing->cableSpec == chosen)
                pane = UiText::format(Msg::CaptionWithNote, {pane, chosen.section(u':', 1)});
        }
    }
    if (!pane.isEmpty()) {
        m_cablePane->setText(pane);
        m_cablePane->setAccessibleName(pane);
        m_cablePane->setToolTip(tip);
    }
    updateCommands();
}

// Sends an edit command to one of three receivers: a page widget that handles such commands
// itself, the profile's tree, or the focused text field. The order has to match updateCommands(),
// or a command would be enabled for one receiver and carried out by another.
void CMainFrame::editCommand(int id)
{
    CChildFrame* child = activeChild();
    const EditFocus edit = focusedEdit();
    if (QWidget* focus = QApplication::focusWidget(); child && focus && id != IdEditAdd && m_app.viewFactory().takesEditCommands(focus)) {
        m_app.viewFactory().focusCommand(focus, id);
        updateCommands();
        return;
    }
    // Without a text field in focus, Cut, Copy and Paste mean the tree's channels.
    const bool channelClipboard = (id == IdEditCut || id == IdEditCopy || id == IdEditPaste) && !edit.widget;
    // Add and Rename go to the tree even while a field has the focus; Delete and the clipboard
    // commands only without one.
    if (id == IdEditAdd || id == IdEditRename || (id == IdEditDelete && !edit.widget) || channelClipboard) {
        if (child)
            m_app.viewFactory().treeCommand(child->tree(), id);
        updateCommands();
        return;
    }
    // A password field gives nothing to the clipboard, but Delete clears its selection as anywhere.
    if (!edit.widget || (edit.password && id != IdEditDelete))
        return;
    // Generic, because QPlainTextEdit and QTextEdit offer the same functions without a common base
    // class that declares them.
    const auto run = [&](auto* field) {
        switch (id) {
        case IdEditCut: field->cut(); break;
        case IdEditCopy: field->copy(); break;
        case IdEditPaste: field->paste(); break;
        case IdEditDelete:
            // An edit through the text cursor does not heed the field's read-only state, so it is
            // tested here.
            if (!field->isReadOnly())
                field->textCursor().removeSelectedText();
            break;
        }
    };
    if (auto* line = qobject_cast<QLineEdit*>(edit.widget)) {
        switch (id) {
        case IdEditCut: line->cut(); break;
        case IdEditCopy: line->copy(); break;
        case IdEditPaste: line->paste(); break;
        // del() removes the selection, or the character right of the cursor if nothing is
        // selected.
        case IdEditDelete: line->del(); break;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit.widget)) {
        run(plain);
    } else if (auto* text = qobject_cast<QTextEdit*>(edit.widget)) {
        run(text);
    }
    updateCommands();
}

void CMainFrame::fileOpen()
{
    // Two filters joined by ";;": first the profile files by extension, then all files.
    const QString filter = AppEnvironment::ApplicationName + QLatin1Char(' ') + UiText::text(MsgFilesLabel) + QStringLiteral(" (*") +
                           CKivoCPSDoc::FileExtension + QStringLiteral(");;") + UiText::text(MsgAllFiles) + QStringLiteral(" (*)");
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_app.OpenDocumentFile(dialog.selectedFiles().first());
}

// Saves the active profile, under a new name if saveAs is set. A name still being edited in the
// tree is finished first, and nothing is saved if that fails.
void CMainFrame::fileSave(bool saveAs)
{
    CChildFrame* child = activeChild();
    if (!child)
        return;
    if (!m_app.viewFactory().finishTreeEdit(child->tree()))
        return;
    const bool saved = saveAs ? child->document().DoSave(QString(), true) : child->document().DoFileSave();
    // The views are told only of a successful save, while the title is refreshed in either case.
    if (saved)
        m_app.viewFactory().documentSaved(*child);
    child->updateTitle();
}

// Imports a channel plan into the active profile. A given path skips the file dialog. Input still
// open on the page and in the tree is committed first, so that the plan is compared with what the
// user sees.
void CMainFrame::importChannels(const QString& given)
{
    CChildFrame* child = activeChild();
    if (!child || !m_app.viewFactory().commitEdits(child->currentPage()) || !m_app.viewFactory().finishTreeEdit(child->tree()))
        return;
    const QString path = given.isEmpty() ? QFileDialog::getOpenFileName(this, UiText::plain(UiText::menuLabel(Msg::PlanImportMenu)),
                                                                         QString(), UiText::text(Msg::PlanFileFilter))
                                         : given;
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    // An unreadable file ends the import here, before the import dialog opens.
    if (!ChannelPlan::readFile(path, bytes, &reason)) {
        m_app.showText(UiText::format(Msg::PlanReadFailed, {path, reason}));
        return;
    }
    CImportChannelsDlg dialog(child->document(), ChannelPlan::parse(bytes), NominalPower::installed(m_app.environment().installPath()),
                              path, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // apply() runs only after the dialog was accepted. Its outcome is recorded with the views
    // under the menu command's name.
    const EditOutcome done = dialog.apply();
    m_app.viewFactory().recordChange(*child, done, UiText::plain(UiText::menuLabel(Msg::PlanImportMenu)));
    child->updateTitle();
    updateCommands();
}

void CMainFrame::exportChannels(const QString& given)
{
    CChildFrame* child = activeChild();
    if (!child || !m_app.viewFactory().commitEdits(child->currentPage()))
        return;
    QString suggested = child->document().GetPathName();
    // A profile saved as "/data/site.v2.ext" suggests "/data/site.v2.csv" in the same folder; one
    // that was never saved suggests its title with ".csv".
    suggested = suggested.isEmpty() ? child->document().GetTitle() + QStringLiteral(".csv")
                                    : QFileInfo(suggested).path() + u'/' + QFileInfo(suggested).completeBaseName() + QStringLiteral(".csv");
    const QString path = given.isEmpty() ? QFileDialog::getSaveFileName(this, UiText::plain(UiText::menuLabel(Msg::PlanExportMenu)),
                                                                         suggested, UiText::text(Msg::PlanFileFilter))
                                         : given;
    if (path.isEmpty())
        return;
    try {
        // Collecting the rows can throw a CKivoCPSException, whose message number is shown below.
        // A failed write is reported by return value instead, with the reason.
        const QList<ChannelPlan::Row> rows =
            ChannelPlan(child->document().RootItem(), NominalPower::installed(m_app.environment().installPath())).rows();
        QString reason;
        if (!CheckedFileWriter::write(path, ChannelPlan::write(rows), &reason)) {
            m_app.showText(UiText::format(Msg::CannotWrite, {path, reason}));
            return;
        }
        statusBar()->showMessage(UiText::format(Msg::PlanExported, {int(rows.size()), path}));
    } catch (const CKivoCPSException& e) {
        m_app.showMessage(e.messageNumber());
    }
}

// Opens an entry of the recent list. The index comes from a menu built earlier, so it is checked
// against the list as it is now. An entry that cannot be opened is removed.
void CMainFrame::openRecent(int index)
{
    const QStringList entries = m_app.recentFiles().entries();
    if (index < 0 || index >= entries.size())
        return;
    const QString path = entries[index];
    QFile file(path);
    // Opened once just to test it: the user then sees the system's own reason, such as a missing
    // file, before the profile code is involved.
    if (!file.open(QIODevice::ReadOnly)) {
        m_app.recentFiles().removePath(path);
        m_app.showText(file.errorString().left(1024));
        return;
    }
    file.close();
    // Null means refused or failed, and the entry goes in both cases.
    if (!m_app.OpenDocumentFile(path))
        m_app.recentFiles().removePath(path);
}

void CMainFrame::dealerInfo()
{
    RegistryConfig& registry = m_app.environment().registry();
    const QString language = m_app.environment().languageKey();
    const std::optional<DealerTexts> texts = registry.readDealerTextsForDialog(language);
    if (!texts)
        return; // its message has been shown
    CDealerInfoDialog dialog(registry, language, *texts, this);
    dialog.exec();
}

void CMainFrame::changeLanguage(const QString& key)
{
    RegistryConfig& registry = m_app.environment().registry();
    // Read before the new key is stored; afterwards the two would be equal and the restart message
    // would never appear. Choosing the stored language again shows no message.
    const QString old = registry.readUserLanguage();
    registry.storeUserLanguage(key);
    m_languageKey = key;
    updateCommands();
    if (old != key)
        m_app.showMessage(MsgRestart);
}

HelpFile& CMainFrame::helpFile() { return m_app.helpFile(); }

void CMainFrame::chooseCable()
{
    // The dialog gets the stored choice and calls useCable() through this function, so a choice
    // takes effect while the dialog is still open.
    CCableDialog dialog(m_app.environment().registry().readCableChoice(),
                        [this](const QString& identity) { return useCable(identity); }, this);
    dialog.exec();
}

// Stores the choice and restarts the monitor and the transfers on that cable. An empty identity
// clears the choice and goes back to "ftdi". The running transfer is tested first, so nothing is
// stored while one is under way.
bool CMainFrame::useCable(const QString& identity)
{
    if (transferRunning() || !m_app.environment().registry().storeCableChoice(identity)) {
        m_app.showMessage(Msg::WriteRegistry);
        return false;
    }
    // The old monitor is stopped and released before the new one starts, so that two never watch
    // at once.
    if (m_monitor)
        m_monitor->stop();
    m_monitor.reset();
    // Makes a new sharing object and a new controller as well, since both belong to one cable.
    startCableMonitor(identity.isEmpty() ? QStringLiteral("ftdi") : identity);
    statusBar()->showMessage(identity.isEmpty() ? UiText::text(Msg::CableChoiceCleared)
                                                : UiText::format(Msg::CableChoiceStored, {identity}),
                             15000);
    return true;
}

// Shows a help topic, or the start page for an empty name. One viewer is made at the first use and
// then reused for later pages.
void CMainFrame::showHelpPage(const QString& page)
{
    HelpFile& help = m_app.helpFile();
    if (!help.isReady()) {
        m_app.showMessage(help.messageNumber());
        return;
    }
    if (!m_helpViewer)
        m_helpViewer = new HelpViewer(help, this);
    m_helpViewer->showTopic(page.isEmpty() ? help.homeUrl() : help.topicUrl(page));
    m_helpViewer->show();
    // A viewer that is already open may lie behind other windows, where show() alone changes
    // nothing.
    m_helpViewer->raise();
    m_helpViewer->activateWindow();
}

void CMainFrame::helpContents() { showHelpPage(QString()); }

void CMainFrame::about()
{
    CAboutDlg dialog(m_app.environment().catalog().GetProductVersion(), this);
    dialog.exec();
}

void CMainFrame::report()
{
    CChildFrame* child = activeChild();
    if (!child)
        return;
    // Takes over what is still being typed, so that the report contains it; if that is refused, no
    // report is made.
    if (!child->commitPending())
        return;
    m_app.runReport(*child);
}

// Closes the profiles one by one before the window itself. During a transfer, closing is refused
// outright.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (transferRunning()) {
        event->ignore();
        return;
    }
    for (CChildFrame* child : childFrames()) {
        // Brings each profile to the front, so that a question about it appears over the right
        // window. If one refuses, the main window stays open, but the profiles closed before it
        // stay closed.
        m_mdi->setActiveSubWindow(child);
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any dragged URL is accepted here; dropEvent() passes over those that are not local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_app.OpenDocumentFile(url.toLocalFile());
    event->acceptProposedAction();
}

} // namespace kivo::app

namespace kivo::app {

void CMainFrame::programmingLog()
{
    // The dialog gets the log's server setting and not m_log, so it does not depend on the
    // window's own log being open.
    CProgrammingLogDlg dialog({.server = ProgrammingLog::storedServer(m_app.environment().userHive())}, this);
    // The signal can arrive while the dialog is still running in exec(), so a backup opens as a
    // profile behind it.
    connect(&dialog, &CProgrammingLogDlg::openBackup, this, &CMainFrame::openBackup);
    dialog.exec();
}

// A backup as a new profile window, as a read of that radio would have made it.
void CMainFrame::openBackup(const QString& path)
{
    // Goes from the file to the radio's memory image, from there to profile text, and from the
    // text to a new document. The first step that fails ends it, and no window is made.
    RadioFile radio;
    QString error;
    if (!radio.load(path, &error)) {
        QMessageBox::warning(this, UiText::text(Msg::LogWindowTitle), error);
        return;
    }
    VirtualCP image = CodeplugMemory::readImage(radio);
    QString text;
    int failure = 0;
    if (!CDataAdaptor::VirtualCP2XML(image, text, &failure)) {
        // A failure of 0 means that the conversion gave no reason of its own, so the general
        // message is shown.
        m_app.showMessage(failure ? failure : int(Msg::UnknownError));
        return;
    }
    auto doc = std::make_unique<CKivoCPSDoc>(m_app.profileEnvironment());
    // Only a document that accepts the text is handed on; otherwise it is destroyed when the
    // method ends.
    if (doc->OnNewDocumentFromText(text))
        m_app.adoptDocument(std::move(doc));
}

// Programs several radios from the active profile. The dialog works with its own setup for the
// cable or demo radio in use, and does not open while the window's own transfer runs.
void CMainFrame::programSeries()
{
    CChildFrame* child = activeChild();
    if (!child) {
        QMessageBox::information(this, UiText::text(Msg::SeriesWindowTitle), UiText::text(Msg::SeriesNoProfile));
        return;
    }
    if (transferRunning())
        return;
    CSeriesDlg dialog(transferSetup(m_cableSpec), child->document(), {}, this);
    dialog.exec(); // the series' transfers share the cable monitor's flag as the window's do
    updateCommands();
}

} // namespace kivo::app
