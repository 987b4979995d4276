/*
 * Shows a help file in a window with navigation on the left and the topic on the right. Contents,
 * index and Home all end in showTopic(), which sets the browser's source; the browser then fetches
 * the page from the help file. Back and Forward use the browser's own history instead. The two
 * lists display models owned by the help engine, so the window holds no help data itself.
 */
#include "app/HelpViewer.h"

#include "app/HelpBrowser.h"
#include "app/HelpFile.h"
#include "app/UiText.h"
#include "settings/AppEnvironment.h"

#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kivo::app {

namespace {
enum { MsgTitle = 2000, MsgContents = 2001, MsgIndex = 2002, MsgLookFor = 2003, MsgBack = 2004, MsgForward = 2005, MsgHome = 2006 };

// The icon comes from the desktop theme and may be absent; the text beside it keeps the button
// readable.
QToolButton* toolButton(const QString& objectName, int textNumber, const QString& icon, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    UiText::name(b, objectName, UiText::text(textNumber));
    b->setText(UiText::text(textNumber));
    b->setIcon(QIcon::fromTheme(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

// The help file must be ready, because its engine is used here without a null test. The window
// does not own it: m_help turns null when the file object is destroyed, which is why the handlers
// below test it first.
HelpViewer::HelpViewer(HelpFile& help, QWidget* parent) : QWidget(parent, Qt::Window), m_help(&help)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(UiText::format(MsgTitle, {AppEnvironment::ApplicationName}));
    setAccessibleName(windowTitle());
    resize(900, 640);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    m_back = toolButton(QStringLiteral("helpBack"), MsgBack, QStringLiteral("go-previous"), this);
    m_forward = toolButton(QStringLiteral("helpForward"), MsgForward, QStringLiteral("go-next"), this);
    QToolButton* home = toolButton(QStringLiteral("helpHome"), MsgHome, QStringLiteral("go-home"), this);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(home);
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("helpSplitter"));
    layout->addWidget(splitter, 1);

    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_contents = new QTreeView(m_tabs);
    UiText::name(m_contents, QStringLiteral("helpContents"), UiText::text(MsgContents));
    m_contents->setHeaderHidden(true);
    m_contents->setModel(help.engine()->contentModel());
    m_tabs->addTab(m_contents, UiText::text(MsgContents));

    auto* indexPage = new QWidget(m_tabs);
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* lookFor = new QLabel(UiText::text(MsgLookFor), indexPage);
    lookFor->setObjectName(QStringLiteral("helpLookForLabel"));
    m_filter = new QLineEdit(indexPage);
    UiText::name(m_filter, QStringLiteral("helpIndexFilter"), lookFor->text());
    lookFor->setBuddy(m_filter);
    m_index = new QListView(indexPage);
    UiText::name(m_index, QStringLiteral("helpIndex"), UiText::text(MsgIndex));
    m_index->setModel(help.engine()->indexModel());
    // The index model is a string list model, whose entries could otherwise be edited in place.
    m_index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(m_filter);
    indexLayout->addWidget(m_index, 1);
    m_tabs->addTab(indexPage, UiText::text(MsgIndex));

    m_browser = new HelpBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(windowTitle());
    // Needed before the first topic is shown; without a help file the browser finds no data for
    // qthelp addresses.
    m_browser->setHelpFile(&help);
    // Adding both in this order fixes the tabs as pane 0 and the browser as pane 1, so the stretch
    // factor below gives extra width to the topic. The sizes 260 and 640 add up to the initial
    // window width of 900.
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 640});

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] {
        if (m_help)
            showTopic(m_help->homeUrl());
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    // There is no history yet; the two signals above enable the buttons as soon as there is.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    connect(m_contents, &QTreeView::activated, this, [this](const QModelIndex& i) {
        if (!m_help)
            return;
        if (QHelpContentItem* item = m_help->engine()->contentModel()->contentItemAt(i))
            showTopic(item->url());
    });
    // Chained to the activated signal so that a single click opens a topic, also on desktops where
    // activation takes a double click.
    connect(m_contents, &QTreeView::clicked, m_contents, &QTreeView::activated);

    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_help)
            return;
        // filter() narrows the list to the typed text and returns the best match. Making that the
        // current entry is what lets Return open it without leaving the field.
        const QModelIndex best = m_help->engine()->indexModel()->filter(text);
        if (best.isValid())
            m_index->setCurrentIndex(best);
    });
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { openIndexEntry(m_index->currentIndex()); });
    connect(m_index, &QListView::activated, this, &HelpViewer::openIndexEntry);
    connect(m_index, &QListView::clicked, this, &HelpViewer::openIndexEntry);
}

// An invalid address, such as the empty one homeUrl() gives for a file that is not ready, leaves
// the present page standing.
void HelpViewer::showTopic(const QUrl& url)
{
    if (url.isValid())
        m_browser->setSource(url);
}

void HelpViewer::openIndexEntry(const QModelIndex& entry)
{
    // Return in the filter field can arrive with no current entry, which ends here.
    if (!m_help || !entry.isValid())
        return;
    // A keyword may lead to several topics; the first one is opened without asking. A keyword with
    // none changes nothing.
    const QList<QHelpLink> documents = m_help->engine()->documentsForKeyword(entry.data().toString());
    if (!documents.isEmpty())
        showTopic(documents.first().url);
}

} // namespace kivo::app
