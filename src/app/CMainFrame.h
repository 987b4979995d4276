#pragma once

#include "app/CReadWriteDialog.h"
#include "app/HelpFile.h"
#include "app/HelpViewer.h"

#include <QHash>
#include "transfer/TransferController.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class QUndoStack;

namespace kivo {
class BackupStore;
class ProgrammingLog;
class CableMonitor;
struct CableSharing;
class TransferController;
class Transport;
} // namespace kivo

namespace kivo::app {

class CChildFrame;
class CKivoCPSApp;


// The command-enable flags: add, delete and rename set by the tree and the pages, the three
// transfer flags by the cable status.
struct CommandFlags {
    bool addAllowed = false;
    bool deleteAllowed = false;
    bool renameAllowed = false;
    bool readAllowed = false;
    bool resetAllowed = false;
    bool factoryResetAllowed = false;
};

// The main window: the profile windows in an MDI area, the two menu bars (without and with an open
// profile), the toolbar, the status bar with the cable pane, and the commands that belong to no
// profile page.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CKivoCPSApp& app);
    ~CMainFrame() override;

    // The cable monitor of this instance, for the real cable of cableSpec; the cable status
    // arrives on the UI thread.
    void startCableMonitor(const QString& cableSpec);
    // Transfers go to the simulated radio of choice ("sim:demo:TEMPLATE" or "sim:RADIOFILE")
    // until the user plugs in a cable or ends the demo; false with the reason in error.
    bool useDemoRadio(const QString& choice, QString* error);
    // Back to the real cable.
    void endDemoRadio();
    bool demoRadioInUse() const { return !m_demoSpec.isEmpty(); }
    const QString& demoRadioName() const { return m_demoName; }
    // Device > Cable...: the cables, the user's choice, Find My Cable.
    void chooseCable();
    // Keeps identity ("" for any programming cable) as the user's choice and watches that cable.
    bool useCable(const QString& identity);
    // A page of the help ("cable.htm#busy") in the help viewer; "" for its contents.
    void showHelpPage(const QString& page);

    QAction* action(int commandId) const { return m_actions.value(commandId); }
    QMdiArea* mdiArea() const { return m_mdi; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* cablePane() const { return m_cablePane; }
    QList<CChildFrame*> childFrames() const;
    // The profile window in front, or null.
    CChildFrame* activeChild() const;
    void addChild(CChildFrame* child);

    bool helpPanePreference() const { return m_helpPanePreference; }
    void setHelpPanePreference(bool shown) { m_helpPanePreference = shown; }
    const QString& languageKey() const { return m_languageKey; }

    CommandFlags& flags() { return m_flags; }
    // The undo stack of the profile window in front, or null.
    QUndoStack* activeUndoStack() const;
    void clearTreeEditFlags();
    // Runs the enable rules of every command again (the framework's idle update).
    void updateCommands();
    void updateCaption();
    void addRecentFile(const QString& path);

    // A notice in the message pane for a while; a long one is shortened to the pane, whole in its tip.
    void showNotice(const QString& text);
    QLabel* idlePrompt() const { return m_idlePrompt; }

    // The cable status of the monitor: a single cable is ready, or not.
    void onCableStatus(bool ready);

    // File ▸ Import Channels and Export Channels on the profile in front; path asks the file
    // dialog when empty.
    void importChannels(const QString& path = QString());
    void exportChannels(const QString& path = QString());

    bool transferRunning() const;
    TransferController* transfer() const { return m_transfer.get(); }
    CReadWriteDialog* progressDialog() const { return m_progress; }
    // The help file of the process language, and the Content and Index window once it was opened.
    HelpFile& helpFile();
    HelpViewer* helpViewer() const { return m_helpViewer; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* makeAction(int id, int textNumber, const QKeySequence& key = {});
    void createActions();
    void createToolBar();
    void createStatusBar();
    void buildMenuBar();
    QMenu* addMenu(int captionNumber, const QString& name);
    QMenu* buildLanguageMenu();
    void fillRecentFiles(QMenu* file, QAction* before);
    void trackFocus(QWidget* now);
    void editCommand(int id);

    void fileOpen();
    void fileSave(bool saveAs);
    void openRecent(int index);
    void dealerInfo();
    void changeLanguage(const QString& key);
    void helpContents();
    void about();
    void report();
    ProgrammingLog* openLog();
    TransferController::Setup transferSetup(const QString& cableSpec);
    void programmingLog();
    void openBackup(const QString& path);
    void programSeries();
    void createTransfer(const QString& cableSpec);
    void chooseDemoRadio();
    void showCableStatus();
    void startTransfer(int id);
    void transferFinished();

    CKivoCPSApp& m_app;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_cablePane = nullptr;
    QLabel* m_idlePrompt = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<QString, QAction*> m_languageActions;
    QActionGroup* m_languageGroup = nullptr;
    QList<QAction*> m_recentActions;
    bool m_profileMenus = false;
    bool m_menusBuilt = false;
    QPointer<QMenu> m_languageMenu; // none where English alone is offered
    bool m_languageMenuMade = false;
    QString m_languageKey;
    bool m_helpPanePreference = false;
    bool m_helpPaneStored = false; // as read at the start
    bool m_settled = false; // the log and the icon, made once the window is up
    CommandFlags m_flags;
    bool m_severalCablesShown = false;
    bool m_brailleWarned = false; // the braille daemon's warning comes before the first transfer only
    bool m_cableReady = false; // the last cable status of the monitor
    QString m_demoSpec;        // the simulated radio the transfers use, while the user wants the demo
    QString m_demoName;
    std::unique_ptr<Transport> m_demoProbe; // tells whether the demo radio is attached
    QString m_demoCopy; // the user's copy of a demo radio the transfers use, kept after each
    QString m_cableSpec; // the transfers' cable
    QPointer<QWidget> m_trackedEdit;
    std::shared_ptr<CableSharing> m_sharing;
    std::unique_ptr<CableMonitor> m_monitor;
    std::unique_ptr<BackupStore> m_backups;
    std::unique_ptr<ProgrammingLog> m_log; // every transfer of the window; outlives the controller
    std::unique_ptr<TransferRecorder> m_recorder; // the controller's way to m_log
    std::unique_ptr<TransferController> m_transfer;
    QPointer<CReadWriteDialog> m_progress;
    QPointer<HelpViewer> m_helpViewer;
    QPointer<CChildFrame> m_transferTarget;
};

} // namespace kivo::app
