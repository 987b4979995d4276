/*
 * Lays out and runs the window of one profile: a tree beside either a bare page or a page stacked
 * over a help pane. buildPanes() must succeed before the page, rebuild or toggle methods are
 * called, because they work on the splitter it creates. Pages are never moved between the two
 * layouts; a new one of the remembered kind is made and the old one deleted. Resizes and drags of
 * the help bar feed the same pair of stored help heights. Closing first commits pending edits,
 * then lets the document ask about saving.
 */
#include "app/CChildFrame.h"

#include "app/CHelpSplitter.h"
#include "app/CHelpView.h"
#include "app/CMainFrame.h"
#include "app/ProfileViewFactory.h"
#include "app/UiText.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/AppEnvironment.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QAbstractItemView>

namespace kivo::app {

namespace {
constexpr int MsgSaveChanges = 1400;
}

CChildFrame::CChildFrame(CMainFrame& mainFrame, ProfileViewFactory& views, const ProfileEnvironment& environment)
    : QMdiSubWindow(nullptr), m_main(mainFrame), m_views(views), m_doc(std::make_unique<CKivoCPSDoc>(environment, this))
{
    setObjectName(QStringLiteral("CChildFrame"));
    // An accepted close deletes the window and, through m_doc, the document with it, so no
    // reference to either may be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/profile.svg")));
}

CChildFrame::CChildFrame(CMainFrame& mainFrame, ProfileViewFactory& views, std::unique_ptr<CKivoCPSDoc> document)
    : QMdiSubWindow(nullptr), m_main(mainFrame), m_views(views), m_doc(std::move(document))
{
    setObjectName(QStringLiteral("CChildFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/profile.svg")));
    // This document was made before its window existed; from here on its questions come to this
    // window.
    m_doc->SetUi(this);
}

// Defined here because destroying the unique_ptr needs the complete document type, which the
// header only declares.
CChildFrame::~CChildFrame() = default;

bool CChildFrame::buildPanes()
{
    m_mainSplitter = new QSplitter(Qt::Horizontal);
    m_mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    m_mainSplitter->setChildrenCollapsible(false);
    setWidget(m_mainSplitter);
    // Read before any pane is made, since it decides which of the two layouts is built.
    m_helpShown = m_main.helpPanePreference();
    m_tree = m_views.createTree(*this, m_mainSplitter);
    if (!m_tree)
        return false;
    m_mainSplitter->addWidget(m_tree);
    if (m_helpShown) {
        // The help pane gets its height first and the page the rest: a window 600 high gives 450
        // and 150, one 100 high gives 0 and 150.
        showHelpSplitter(qMax(0, height() - m_configuredHelpHeight));
    } else {
        m_page = makePage(0, m_mainSplitter);
        if (!m_page)
            return false;
        m_mainSplitter->addWidget(m_page);
    }
    // Extra width goes to the right-hand pane; the tree keeps its own.
    m_mainSplitter->setStretchFactor(0, 0);
    m_mainSplitter->setStretchFactor(1, 1);
    // Wide enough for the longest page name ("Allgemeine Einstellungen" in German) and a scroll bar.
    int treeWidth = TreeWidth;
    // A column hint of 230 with a frame of 1 and a scroll bar of 16 gives 230 + 2 + 16 + 4 = 252,
    // which beats the minimum of 200. A tree that is no item view stays at the minimum.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(m_tree))
        treeWidth = qMax(treeWidth, view->sizeHintForColumn(0) + 2 * view->frameWidth() +
                                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    m_mainSplitter->setSizes({treeWidth, qMax(100, width() - treeWidth)});
    updateTitle();
    // showHelpSplitter() reports nothing itself, so a page that failed there is noticed here.
    return m_page != nullptr;
}

QWidget* CChildFrame::makePage(int kind, QWidget* parent)
{
    // The kind is remembered only when the page was made. After a failure m_pageKind still
    // describes the page on screen.
    QWidget* page = m_views.createPage(*this, kind, parent);
    if (page)
        m_pageKind = kind;
    return page;
}

void CChildFrame::showHelpSplitter(int pageHeight)
{
    // Overwrites m_page, so the caller must have deleted an earlier page first. The page goes in
    // before the help view: the rest of the class relies on index 0 being the page and index 1 the
    // help.
    m_helpSplitter = new CHelpSplitter(m_mainSplitter);
    m_page = makePage(m_pageKind, m_helpSplitter);
    m_helpView = new CHelpView(m_helpSplitter);
    m_helpView->setHelpFile(&m_main.helpFile());
    connect(m_helpView, &CHelpView::focusReceived, &m_main, &CMainFrame::clearTreeEditFlags);
    connect(m_helpSplitter, &CHelpSplitter::dragEnded, this, &CChildFrame::takeHelpHeight);
    if (m_page)
        m_helpSplitter->addWidget(m_page);
    m_helpSplitter->addWidget(m_helpView);
    m_helpSplitter->setCollapsible(0, true);
    m_helpSplitter->setCollapsible(1, false);
    // When the window grows, the page takes the extra height and the help pane keeps its own.
    m_helpSplitter->setStretchFactor(0, 1);
    m_helpSplitter->setStretchFactor(1, 0);
    m_helpSplitter->setSizes({pageHeight, m_configuredHelpHeight});
    m_mainSplitter->addWidget(m_helpSplitter);
}

void CChildFrame::showPage(int kind)
{
    // Made without a parent: a splitter would take a child of its own in as a pane of its own.
    QWidget* page = makePage(kind, nullptr);
    // The new page is made before the old one is touched, so a failure leaves the window as it
    // was.
    if (!page)
        return;
    if (m_helpSplitter) {
        // The pane sizes are read before the swap and set again after it, so the bar stays where
        // the user left it.
        const QList<int> sizes = m_helpSplitter->sizes();
        m_helpSplitter->replaceWidget(0, page);
        m_helpSplitter->setSizes(sizes);
        m_helpView->navigate(QUrl(QStringLiteral("about:blank")));
    } else {
        const QList<int> sizes = m_mainSplitter->sizes();
        m_mainSplitter->replaceWidget(1, page);
        m_mainSplitter->setSizes(sizes);
    }
    // replaceWidget() leaves the replaced page without a parent, so nothing else would delete it.
    delete m_page;
    m_page = page;
}

bool CChildFrame::commitEdits() { return !m_page || m_views.commitEdits(m_page); }

// The tree goes first, and a refused label edit stops here with the page's edits not yet tried.
bool CChildFrame::commitPending() { return m_views.finishTreeEdit(m_tree) && commitEdits(); }

void CChildFrame::rebuildViews()
{
    // Title and column widths are noted before the views are replaced and put back at the end, so
    // the rebuild changes neither.
    const QString title = m_doc->GetTitle();
    const QList<int> columns = m_mainSplitter->sizes();
    // Made without a parent for the same reason as a page in showPage(). If it fails, the old tree
    // stays.
    QWidget* tree = m_views.createTree(*this, nullptr);
    if (tree) {
        m_mainSplitter->replaceWidget(0, tree);
        delete m_tree;
        m_tree = tree;
    }
    showPage(0);
    m_mainSplitter->setSizes(columns);
    m_doc->SetTitle(title);
    if (m_tree)
        m_tree->setFocus();
}

void CChildFrame::showHelpTopic(const QString& pageName)
{
    if (m_helpShown && m_helpView)
        m_helpView->showTopic(pageName);
}

int CChildFrame::helpColumnHeight() const { return m_mainSplitter ? m_mainSplitter->height() : height(); }

void CChildFrame::toggleHelpPane()
{
    // Both branches exchange the whole right-hand pane, so the column widths are saved here and
    // restored below.
    const QList<int> columns = m_mainSplitter->sizes();
    if (m_helpShown) {
        m_helpShown = false;
        m_main.setHelpPanePreference(false);
        // The new page must exist apart from the help splitter, since deleting that splitter
        // deletes its children.
        QWidget* page = makePage(m_pageKind, m_mainSplitter);
        delete m_helpSplitter; // the page and the help pane with it
        m_page = page;
        m_helpView = nullptr;
        if (page)
            m_mainSplitter->addWidget(page);
    } else {
        // Removed first, so that the help splitter becomes the second pane. A column 700 high is
        // then divided into 550 for the page and 150 for help.
        delete m_page;
        showHelpSplitter(qMax(0, helpColumnHeight() - m_configuredHelpHeight));
        m_helpShown = true;
        m_main.setHelpPanePreference(true);
    }
    m_mainSplitter->setSizes(columns);
    if (m_tree)
        m_tree->setFocus();
}

void CChildFrame::takeHelpHeight()
{
    if (!m_helpSplitter || m_helpSplitter->count() < 2)
        return;
    // The dragged height becomes the height for both the normal and the maximised window.
    const int help = m_helpSplitter->sizes().at(1);
    m_configuredHelpHeight = help;
    m_currentHelpHeight = help;
}

void CChildFrame::applyHelpHeight()
{
    const SizeType type = isMaximized() ? Maximized : isMinimized() ? Minimized : Restored;
    // Resizes also arrive before the panes exist or without a help pane, hence the checks. A
    // minimised window is skipped because its height is no measure for the panes.
    if (m_helpSplitter && m_helpSplitter->count() == 2 && type != Minimized) {
        // The bar takes part of the height: 605 less a bar of 5 leaves 600, so help of 150 gives
        // the page 450.
        const int total = m_helpSplitter->height() - m_helpSplitter->handleWidth();
        const int help = type == Maximized ? m_currentHelpHeight : m_configuredHelpHeight;
        m_helpSplitter->setSizes({qMax(0, total - help), help});
        if (type == Restored && (total >= help || m_lastSizeType != Maximized))
            m_currentHelpHeight = help;
    }
    m_lastSizeType = type;
}

void CChildFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    applyHelpHeight();
}

void CChildFrame::updateTitle()
{
    setWindowTitle(m_doc->GetTitle());
    m_main.updateCaption();
}

QString CChildFrame::askSavePath(const SaveRequest& request)
{
    QStringList filters;
    // The dialog reads the pattern from the parentheses: "Profiles" with "*.abc" becomes "Profiles
    // (*.abc)". A label that already contains its pattern is used as it is.
    for (const auto& [label, pattern] : request.filters)
        filters << (label.contains(pattern) ? label : label + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    QFileDialog dialog(&m_main, QString(), request.proposedPath);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.proposedPath.isEmpty())
        dialog.selectFile(request.proposedPath);
    // An empty path tells the document that no file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

CProfileDocumentUi::Answer CChildFrame::askSaveChanges(const QString& documentName)
{
    QMessageBox box(QMessageBox::Warning, AppEnvironment::ApplicationName, UiText::format(MsgSaveChanges, {documentName}),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &m_main);
    box.setObjectName(QStringLiteral("saveChangesPrompt"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape or closing the box counts as Cancel, so leaving the question unanswered never
    // discards changes.
    switch (box.exec()) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    default: return Cancel;
    }
}

void CChildFrame::addToRecentFiles(const QString& path)
{
    m_main.addRecentFile(path);
    updateTitle();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // A transfer works on the document in front until it has ended. What was typed on the page or
    // in a tree label is part of the document before the save question; a refused edit keeps the window.
    if (m_main.transferRunning() || !commitPending() || !m_doc->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

} // namespace kivo::app
