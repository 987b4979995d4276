#pragma once

#include "app/AppOptions.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/MessageBoxPrompter.h"
#include "platform/StringTable.h"
#include "profile/ProfileEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <thread>

class QTranslator;

namespace kivo {
class AppEnvironment;
class CKivoCPSDoc;
class RecentFileList;
} // namespace kivo

namespace kivo::app {

class CChildFrame;
class HelpFile;
class HelpCollectionAhead;
class ProfileViewFactory;

// The application: start-up checks, the main window, opening profiles, and the end.
class CKivoCPSApp : public QApplication {
    Q_OBJECT
public:
    CKivoCPSApp(int& argc, char** argv);
    ~CKivoCPSApp() override;

    static CKivoCPSApp* instance() { return static_cast<CKivoCPSApp*>(QCoreApplication::instance()); }

    // The start-up sequence; false when a check failed (its message has been shown).
    bool InitInstance(const AppOptions& options);
    // Closes the main window and releases what start-up made; the application may start again.
    void ExitInstance();

    // Opens a profile file after the acceptance check; null when refused or failed.
    CChildFrame* OpenDocumentFile(const QString& path);
    // File New: the template chooser, then a new profile from the chosen template.
    CChildFrame* fileNew();
    CChildFrame* newFromTemplate(const QString& templatePath);
    // The window of a profile made by a radio read.
    CChildFrame* adoptDocument(std::unique_ptr<CKivoCPSDoc> document);

    AppEnvironment& environment() { return *m_environment; }
    const ProfileEnvironment& profileEnvironment() const { return m_profileEnvironment; }
    CMainFrame* mainFrame() const { return m_mainFrame; }
    // The list with every profile opened so far (a store on its way is waited for).
    RecentFileList& recentFiles();
    ProfileViewFactory& viewFactory() { return *m_views; }
    // The views' factory for the trees and pages of every profile window opened from now on.
    void setViewFactory(std::unique_ptr<ProfileViewFactory> factory);
    MessageBoxPrompter& prompter() { return m_prompter; }
    // The cable the monitor watches, and the simulated radio the user asked for (empty: none).
    const QString& cableSpec() const { return m_cableSpec; }
    const QString& demoChoice() const { return m_demoChoice; }
    bool splashShown() const { return !m_splash.isNull(); }
    bool transferRunning() const;

    // The help file of the process language, opened on first use.
    HelpFile& helpFile();

    void showMessage(int number, const QList<FormatArg>& args = {});
    void showText(const QString& text);
    void runReport(CChildFrame& child);

    // The template chosen in the File New chooser (full path).
    const QString& chosenTemplate() const { return m_chosenTemplate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseCable(const AppOptions& options);
    void loadQtTranslations();
    CChildFrame* adopt(std::unique_ptr<CChildFrame> frame);
    void rememberRecentFile(const QString& path);
    void waitForRecentStore();

    std::unique_ptr<AppEnvironment> m_environment;
    ProfileEnvironment m_profileEnvironment;
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::thread m_recentStore; // the last open's entry on its way to the user hive
    std::unique_ptr<ProfileViewFactory> m_views;
    QPointer<CMainFrame> m_mainFrame;
    QPointer<CSplashWnd> m_splash;
    QList<QTranslator*> m_translators;
    std::unique_ptr<HelpFile> m_helpFile;
    std::unique_ptr<HelpCollectionAhead> m_helpAhead;
    MessageBoxPrompter m_prompter;
    QString m_cableSpec;
    QString m_demoChoice;
    QString m_chosenTemplate;
    int m_untitledCount = 0;
};

} // namespace kivo::app
