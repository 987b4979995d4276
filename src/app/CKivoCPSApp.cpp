#include "app/CKivoCPSApp.h"
#include "app/FirstPaint.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CNewProfileDlg.h"
#include "app/CSplashWnd.h"
#include "app/HelpFile.h"
#include "app/ProfileViewFactory.h"
#include "app/ProfileViews.h"
#include "app/UiText.h"
#include "platform/Languages.h"
#include "platform/RecentFileList.h"
#include "profile/CKivoCPSDoc.h"
#include "reports/viewer/ReportCommand.h"
#include "profile/RulesAhead.h"
#include "settings/AppEnvironment.h"
#include "vbscript/ScriptEngine.h"

#include <QAccessible>
#include <QDir>
#include <QFontDatabase>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <mutex>

namespace kivo::app {

namespace {

enum { MsgNoTemplates = 296 };

} // namespace

CKivoCPSApp::CKivoCPSApp(int& argc, char** argv) : QApplication(argc, argv), m_views(std::make_unique<ProfileViews>())
{
    setApplicationName(QStringLiteral("kivocps"));
    // No display name: the platform would append it to every caption, which names the program already.
    // Wayland ties the windows to the menu entry (and its icon) by this name.
    setDesktopFileName(QStringLiteral("org.kivocps.KivoCPS"));
}

CKivoCPSApp::~CKivoCPSApp() { ExitInstance(); }

// The previous factory is destroyed here, while each open profile window keeps a reference to the
// one it was made with. Set a factory before the first window opens.
void CKivoCPSApp::setViewFactory(std::unique_ptr<ProfileViewFactory> factory) { m_views = std::move(factory); }

void CKivoCPSApp::showText(const QString& text) { m_prompter.showMessage(0, text, Prompter::Warning); }

void CKivoCPSApp::showMessage(int number, const QList<FormatArg>& args)
{
    m_prompter.showMessage(number, UiText::format(number, args), Prompter::Warning);
}

bool CKivoCPSApp::InitInstance(const AppOptions& options)
{
    ExitInstance();
    AppEnvironment::Options start;
    start.machineHiveOption = options.machineHive;
    start.userHiveOption = options.userHive;
    // The installation is read on a thread of its own while this one connects the windows'
    // accessibility (a session-bus connection the main window's first accessible name would wait
    // for); that thread also fills the font database (usable from any thread), which the window's
    // first sizes then find ready. Its messages wait for this thread, in their order; later ones
    // come here directly.
    struct StartMessages {
        std::mutex lock;
        bool held = true;
        QList<std::pair<int, QString>> messages;
    };
    auto messages = std::make_shared<StartMessages>();
    start.sink = [this, messages](int number, const QString& text) {
        {
            const std::lock_guard<std::mutex> hold(messages->lock);
            if (messages->held) {
                messages->messages.append({number, text});
                return;
            }
        }
        m_prompter.showMessage(number, text, Prompter::Warning);
    };
    start.scriptEngineCheck = vbScriptEngineCheck;
    std::thread reader([&] {
        m_environment = AppEnvironment::start(start);
        if (!m_environment)
            return;
        m_environment->offeredLanguages(); // the Language menu's
        QFontDatabase::families();
    });
    QAccessible::isActive();
    reader.join();
    {
        const std::lock_guard<std::mutex> hold(messages->lock);
        messages->held = false;
    }
    for (const auto& [number, text] : std::as_const(messages->messages))
        m_prompter.showMessage(number, text, Prompter::Warning);
    if (!m_environment)
        return false;
    m_profileEnvironment = ProfileEnvironment::fromApp(*m_environment);
    m_profileEnvironment.rulesAhead = std::make_shared<RulesAhead>(m_profileEnvironment);
    // A profile named on the command line shows its help pane as soon as the window is up: its help
    // collection is made while the window starts. A plain start leaves it to the first need, so
    // that nothing competes with the start itself.
    if (const QString help = m_environment->registry().helpFilePath(m_environment->languageKey());
        !help.isEmpty() && !options.files.isEmpty())
        m_helpAhead = std::make_unique<HelpCollectionAhead>(help);
    loadQtTranslations();
    m_recentFiles = std::make_unique<RecentFileList>(m_environment->userHive(), 4);
    chooseCable(options);

    m_mainFrame = new CMainFrame(*this);
    m_mainFrame->setAttribute(Qt::WA_DeleteOnClose);
    m_prompter.setParent(m_mainFrame);
    m_prompter.setNoticeSink([this](const QString& text) {
        if (m_mainFrame)
            m_mainFrame->showNotice(text);
    });
    m_prompter.setHelpOpener([this](const QString& page) {
        if (m_mainFrame)
            m_mainFrame->showHelpPage(page);
    });
    m_mainFrame->startCableMonitor(m_cableSpec);
    if (QString error; !m_demoChoice.isEmpty() && !m_mainFrame->useDemoRadio(m_demoChoice, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        QTimer::singleShot(0, m_mainFrame, [this, error] { showText(error); }); // once the window is up
    }

    // A profile named on the command line is what the user asked for: no picture in front of it.
    if (options.splash && options.files.isEmpty()) {
        m_splash = new CSplashWnd;
        if (m_splash->isValid()) {
            installEventFilter(this);
            connect(m_splash, &QObject::destroyed, this, [this] {
                removeEventFilter(this);
                if (m_mainFrame)
                    m_mainFrame->update();
            });
            m_splash->show();
        } else {
            delete m_splash;
        }
    }
    if (options.quitWhenShown && options.files.isEmpty())
        quitAfterFirstPaint(m_mainFrame);
    if (QScreen* screen = m_mainFrame->screen())
        m_mainFrame->setGeometry(screen->availableGeometry()); // where no window manager maximises
    m_mainFrame->showMaximized();
    m_mainFrame->repaint();
    if (m_splash)
        m_splash->raise();

    // Opened into the laid-out window: each profile window is laid out once, at its size.
    for (const QString& file : options.files)
        OpenDocumentFile(QFileInfo(file).absoluteFilePath());
    if (options.quitWhenShown && !options.files.isEmpty()) {
        // once the profile window in front is on screen; with every one refused, the main window again
        CChildFrame* front = m_mainFrame->activeChild();
        quitAfterFirstPaint(front ? static_cast<QWidget*>(front) : m_mainFrame.data());
        if (!front)
            m_mainFrame->update();
    }
    return true;
}

void CKivoCPSApp::ExitInstance()
{
    if (m_splash)
        delete m_splash;
    if (m_mainFrame) {
        // Closing without questions: the documents go with their windows, and the frame, going
        // too, rebuilds no menus for the windows left.
        QObject::disconnect(m_mainFrame->mdiArea(), &QMdiArea::subWindowActivated, m_mainFrame, nullptr);
        for (CChildFrame* child : m_mainFrame->childFrames())
            delete child;
        delete m_mainFrame;
    }
    m_helpFile.reset(); // after the windows that show it
    m_helpAhead.reset();
    for (QTranslator* t : m_translators) {
        removeTranslator(t);
        delete t;
    }
    m_translators.clear();
    m_prompter.setParent(nullptr);
    m_prompter.setNoticeSink({});
    m_prompter.setHelpOpener({});
    waitForRecentStore();
    m_recentFiles.reset();
    m_profileEnvironment = {};
    m_environment.reset();
    StringTable::Process().resetToEnglish();
    m_untitledCount = 0;
}

void CKivoCPSApp::loadQtTranslations()
{
    const QString language = m_environment->languageKey();
    if (language == QLatin1String("English"))
        return;
    const QLocale locale = Languages::translationLocaleOf(language);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalog : {"qtbase", "qt"}) {
        auto* t = new QTranslator(this);
        if (t->load(locale, QString::fromLatin1(catalog), QStringLiteral("_"), folder)) {
            installTranslator(t);
            m_translators << t;
        } else {
            delete t;
        }
    }
}

HelpFile& CKivoCPSApp::helpFile()
{
    // A file that was missing may have been installed since; one that opened stays open.
    if (!m_helpFile || !m_helpFile->isReady()) {
        const QString path = m_environment->registry().helpFilePath(m_environment->languageKey());
        m_helpFile = std::make_unique<HelpFile>(path, nullptr, m_helpAhead ? m_helpAhead->take(path) : nullptr);
    }
    return *m_helpFile;
}

void CKivoCPSApp::chooseCable(const AppOptions& options)
{
    const QString choice = options.cable.isEmpty() ? qEnvironmentVariable("KIVOCPS_CABLE") : options.cable;
    // A simulated radio is a demo the user asked for; the monitor still watches for a real cable,
    // which ends the demo when it is plugged in.
    const bool simulated = choice.startsWith(QLatin1String("sim:"));
    m_demoChoice = simulated ? choice : QString();
    // Without a choice for this run, the cable the user chose in Device > Cable..., else any.
    const QString stored = m_environment->registry().readCableChoice();
    m_cableSpec = choice.isEmpty() || simulated ? (stored.isEmpty() ? QStringLiteral("ftdi") : stored) : choice;
}

CChildFrame* CKivoCPSApp::adopt(std::unique_ptr<CChildFrame> frame)
{
    // When a view cannot be made, the frame is still held by the unique_ptr, so the window and its
    // document are deleted on return. Only a complete window reaches addChild().
    if (!frame->buildPanes())
        return nullptr;
    CChildFrame* child = frame.release();
    m_mainFrame->addChild(child);
    return child;
}

CChildFrame* CKivoCPSApp::OpenDocumentFile(const QString& path)
{
    if (!m_mainFrame)
        return nullptr;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (CChildFrame* child : m_mainFrame->childFrames()) {
        if (!canonical.isEmpty() && QFileInfo(child->document().GetPathName()).canonicalFilePath() == canonical) {
            m_mainFrame->mdiArea()->setActiveSubWindow(child);
            return child;
        }
    }
    auto frame = std::make_unique<CChildFrame>(*m_mainFrame, *m_views, m_profileEnvironment);
    if (!frame->document().OnOpenCheckedDocument(path))
        return nullptr;
    CChildFrame* child = adopt(std::move(frame));
    if (child)
        rememberRecentFile(child->document().GetPathName());
    return child;
}

void CKivoCPSApp::rememberRecentFile(const QString& path)
{
    // The store writes the user hive to disk and waits for it: on a thread of its own, while the
    // window is built and painted. One store at a time, in the order of the opens; the list is read
    // and the program ends only after it.
    waitForRecentStore();
    m_recentStore = std::thread([list = m_recentFiles.get(), path] { list->add(path); });
}

void CKivoCPSApp::waitForRecentStore()
{
    if (m_recentStore.joinable())
        m_recentStore.join();
}

RecentFileList& CKivoCPSApp::recentFiles()
{
    waitForRecentStore();
    return *m_recentFiles;
}

CChildFrame* CKivoCPSApp::fileNew()
{
    if (!m_mainFrame)
        return nullptr;
    const QString folder = m_environment->installedFile(QStringLiteral("profiletemplate"), QString());
    const QStringList names = CNewProfileDlg::templateNames(folder);
    CNewProfileDlg dialog(names, m_mainFrame);
    if (names.isEmpty()) {
        showMessage(MsgNoTemplates);
        return nullptr;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.chosenName().isEmpty())
        return nullptr;
    // The chosen name comes without the file extension, which is added here. m_chosenTemplate is
    // set before the profile is made, so it keeps the path even if that fails.
    m_chosenTemplate = m_environment->installedFile(QStringLiteral("profiletemplate"), dialog.chosenName() + CKivoCPSDoc::FileExtension);
    return newFromTemplate(m_chosenTemplate);
}

CChildFrame* CKivoCPSApp::newFromTemplate(const QString& templatePath)
{
    if (!CKivoCPSDoc::CheckProfileFile(templatePath, m_profileEnvironment))
        return nullptr;
    auto frame = std::make_unique<CChildFrame>(*m_mainFrame, *m_views, m_profileEnvironment);
    if (!frame->document().OnNewDocument(templatePath))
        return nullptr;
    // The counter is shared with adoptDocument(): a new profile followed by a radio read gives
    // Profile1 and Profile2. The number is used up even if adopt() then fails.
    frame->document().SetTitle(QStringLiteral("Profile%1").arg(++m_untitledCount));
    return adopt(std::move(frame));
}

bool CKivoCPSApp::transferRunning() const { return m_mainFrame && m_mainFrame->transferRunning(); }

// Takes ownership in every case: without a main window, or when the panes cannot be built, the
// document is deleted and the result is null.
CChildFrame* CKivoCPSApp::adoptDocument(std::unique_ptr<CKivoCPSDoc> document)
{
    if (!m_mainFrame || !document)
        return nullptr;
    auto frame = std::make_unique<CChildFrame>(*m_mainFrame, *m_views, std::move(document));
    frame->document().SetTitle(QStringLiteral("Profile%1").arg(++m_untitledCount));
    return adopt(std::move(frame));
}

void CKivoCPSApp::runReport(CChildFrame& frame)
{
    // the frame has had the page commit its edits
    runReportCommand(m_mainFrame, *m_environment, frame.document());
}

bool CKivoCPSApp::eventFilter(QObject* watched, QEvent* event)
{
    // The main window is already on screen behind the picture, and without this filter keys and
    // clicks would act on it unseen. Other events, such as painting and timers, pass through, so
    // the windows still draw.
    if (m_splash) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true; // discarded while the picture is up
        default:
            break;
        }
    }
    return QApplication::eventFilter(watched, event);
}

} // namespace kivo::app
