#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListView;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace kivo::app {

class HelpBrowser;
class HelpFile;

// Help ▸ Content and Index: a window of its own on the help file, with the contents and the index
// beside the topic, and Back, Forward and Home.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    HelpViewer(HelpFile& help, QWidget* parent = nullptr);

    void showTopic(const QUrl& url);
    HelpBrowser* browser() const { return m_browser; }
    QTreeView* contents() const { return m_contents; }
    QListView* index() const { return m_index; }
    QLineEdit* indexFilter() const { return m_filter; }
    QTabWidget* tabs() const { return m_tabs; }

private:
    void openIndexEntry(const QModelIndex& entry);

    QPointer<HelpFile> m_help;
    HelpBrowser* m_browser;
    QTabWidget* m_tabs;
    QTreeView* m_contents;
    QListView* m_index;
    QLineEdit* m_filter;
    QToolButton* m_back;
    QToolButton* m_forward;
};

} // namespace kivo::app
