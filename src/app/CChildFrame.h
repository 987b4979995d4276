#pragma once

#include "app/CHelpSplitter.h"
#include "app/CHelpView.h"
#include "profile/CProfileDocumentUi.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

class QSplitter;

namespace kivo {
class CKivoCPSDoc;
struct ProfileEnvironment;
} // namespace kivo

namespace kivo::app {

class CMainFrame;
class ProfileViewFactory;

// The window of one open profile: the navigation tree on the left, the page of the selected tree
// item on the right and, when shown, the help pane below the page. It owns its document and is
// the document's window for its questions (save dialog, save changes, pending edits).
class CChildFrame : public QMdiSubWindow, public CProfileDocumentUi {
    Q_OBJECT
public:
    CChildFrame(CMainFrame& mainFrame, ProfileViewFactory& views, const ProfileEnvironment& environment);
    // The window of a document made without one (a completed read).
    CChildFrame(CMainFrame& mainFrame, ProfileViewFactory& views, std::unique_ptr<CKivoCPSDoc> document);
    ~CChildFrame() override;

    CKivoCPSDoc& document() { return *m_doc; }
    CMainFrame& mainFrame() { return m_main; }

    // Builds the panes once the document holds its profile; false when a view cannot be made.
    bool buildPanes();

    QWidget* tree() const { return m_tree; }
    // The page on screen (above the help pane when it is shown).
    QWidget* currentPage() const { return m_page; }
    int currentPageKind() const { return m_pageKind; }
    // Replaces the page by a new one of a kind (the tree's page switching); the help pane goes blank.
    void showPage(int kind);
    // Asks the page on screen to accept its pending edits; true without a page.
    bool commitEdits() override;
    // An open label edit of the tree, then the page's pending edits: before the profile is closed,
    // saved, written or replaced.
    bool commitPending();
    // After a read replaced the profile: a new tree and the radio-information page.
    void rebuildViews();

    void toggleHelpPane();
    bool helpShown() const { return m_helpShown; }
    CHelpView* helpView() const { return m_helpView; }
    // The help topic of a focused control ("channel.htm#name"; empty for none), while the pane is shown.
    void showHelpTopic(const QString& pageName);
    CHelpSplitter* helpSplitter() const { return m_helpSplitter; }
    int configuredHelpHeight() const { return m_configuredHelpHeight; }
    int currentHelpHeight() const { return m_currentHelpHeight; }

    void updateTitle();

    // CProfileDocumentUi
    QString askSavePath(const SaveRequest& request) override;
    Answer askSaveChanges(const QString& documentName) override;
    void addToRecentFiles(const QString& path) override;

    static constexpr int InitialHelpHeight = 150;
    static constexpr int TreeWidth = 200; // at least; wider when the tree's texts need it

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum SizeType { Restored, Minimized, Maximized };

    QWidget* makePage(int kind, QWidget* parent);
    void showHelpSplitter(int pageHeight);
    void takeHelpHeight();
    void applyHelpHeight();
    int helpColumnHeight() const;

    CMainFrame& m_main;
    ProfileViewFactory& m_views;
    std::unique_ptr<CKivoCPSDoc> m_doc;
    QSplitter* m_mainSplitter = nullptr;
    QPointer<QWidget> m_tree;
    QPointer<QWidget> m_page;
    QPointer<CHelpSplitter> m_helpSplitter;
    QPointer<CHelpView> m_helpView;
    bool m_helpShown = false;
    int m_configuredHelpHeight = InitialHelpHeight;
    int m_currentHelpHeight = InitialHelpHeight;
    SizeType m_lastSizeType = Restored;
    int m_pageKind = 0;
};

} // namespace kivo::app
