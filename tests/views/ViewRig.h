#pragma once

#include "ProductData.h"
#include "ScriptedPrompter.h"
#include "views/CBaseView.h"
#include "views/CKivoCPSTreeView.h"
#include "views/ProfileEditSession.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QHBoxLayout;

namespace kivo::test {

// A profile window without the application: a document made from an installed model template
// (optionally with text replaced), its tree beside its page pane in a plain window shown
// offscreen, message boxes replaced by a scripted prompter, Edit Undo and Redo on their keys.
class ViewRig : public ProfileEditSession::Host {
public:
    using Replacements = QList<QPair<QString, QString>>;
    struct Options {
        Replacements profile = {};    // in the model template's text
        Replacements rules = {};      // in the rule script
        Replacements visibility = {}; // in VisibleSetting.stv
        Replacements helpMap = {};    // in HelpPanMap.stv
        QString decimalSeparator = QStringLiteral(".");
    };
    // A rule script that refuses a channel's frequency at this table position, with message 269.
    static Replacements refuseChannelFrequency(int position);

    explicit ViewRig(const QString& templateName);
    ViewRig(const QString& templateName, const Options& options);
    ~ViewRig() override;

    void showPage(int kind) override;
    bool isHelpShown() const override { return helpShown; }
    void showHelpTopic(const QString& pageName) override { topics << pageName; }

    // Clicks the tree item of a page (a channel by its index) as the user does.
    void select(int kind, int index = 0);
    template <class Page>
    Page* page() const { return qobject_cast<Page*>(currentPage.data()); }
    template <class Widget>
    Widget* control(int id) const { return currentPage ? qobject_cast<Widget*>(currentPage->control(id)) : nullptr; }
    // Chooses an entry of a list control by keys, as a user does without the mouse.
    void choose(int listId, int entry);
    void click(int controlId);
    // Opens the tree's menu on an item and triggers the entry with this text.
    void useTreeMenu(QTreeWidgetItem* item, const QString& entryText);

    CDataItem item(const QString& path) const; // "channel[2]", "setting", "preset[1]"
    QString value(const QString& path, const QString& attribute) const;
    QList<int> messages() const { return prompter.numbers(); }

    ProductData data;
    std::unique_ptr<CKivoCPSDoc> doc;
    ScriptedPrompter prompter;
    std::unique_ptr<ProfileEditSession> session;
    QWidget window;
    CKivoCPSTreeView* tree = nullptr;
    QPointer<CBaseView> currentPage;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    bool helpShown = true;
    QStringList topics;

private:
    // Rewrites an installed file (relative to the installation) with text replaced.
    void change(const QString& file, const Replacements& replacements);

    QHBoxLayout* m_layout = nullptr;
};

} // namespace kivo::test

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
