#pragma once

#include "profile/CDataItem.h"
#include "profile/EditOutcome.h"
#include "profile/ProfileEditor.h"
#include "views/PageKind.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QUndoStack;
class QWidget;

namespace kivo {

class CBaseView;
class CKivoCPSDoc;
class CKivoCPSException;
class CKivoCPSTreeView;
class ProductCatalog;
class Prompter;

// Where an edit was made: the tree item whose page shows it. Undo brings the user back there.
struct EditPlace {
    int kind = RadioInfoPage;
    int index = 0;
};

// The editing state of one open profile, shared by its tree and its pages: the document, the
// channel the channel page shows, the undo stack, and the one road every edit takes (the rules,
// their questions and messages, then the undo stack). The profile window owns it.
class ProfileEditSession : public QObject {
    Q_OBJECT
public:
    struct Services {
        const ProductCatalog* catalog = nullptr;
        QString decimalSeparator = QStringLiteral(".");
        Prompter* prompter = nullptr; // messages and questions; message boxes in the window
        QString installPath;          // the installation (its nominal power figures for channel plans)
    };

    // What the profile window offers the tree and the pages.
    class Host {
    public:
        virtual ~Host() = default;
        // Shows the page of a kind in the page pane, in place of (and destroying) the shown one;
        // the window makes it with createPage.
        virtual void showPage(int kind) = 0;
        // The help topic of a focused control, empty for none; only while the help pane is shown.
        virtual bool isHelpShown() const { return false; }
        virtual void showHelpTopic(const QString& pageName) { Q_UNUSED(pageName); }
    };

    ProfileEditSession(CKivoCPSDoc& document, Services services, QObject* parent = nullptr);
    ~ProfileEditSession() override;

    CKivoCPSDoc& document() { return m_document; }
    CDataItem& root();
    const ProductCatalog* catalog() const { return m_services.catalog; }
    const QString& decimalSeparator() const { return m_services.decimalSeparator; }
    Prompter& prompter() { return *m_services.prompter; }
    const QString& installPath() const { return m_services.installPath; }
    QUndoStack* undoStack() const { return m_undo; }

    void setHost(Host* host) { m_host = host; }
    Host* host() const { return m_host; }
    void setTreeView(CKivoCPSTreeView* tree);
    CKivoCPSTreeView* treeView() const;

    // The channel the channel page shows (the document's current item index).
    int currentItemIndex() const { return m_currentItemIndex; }
    void setCurrentItemIndex(int index) { m_currentItemIndex = index; }
    int currentPageKind() const { return m_currentPageKind; }
    // What a page keeps between its showings, such as a list's selected row and scroll position.
    QVariant pageState(int kind) const { return m_pageStates.value(kind); }
    void setPageState(int kind, const QVariant& state) { m_pageStates.insert(kind, state); }

    // The tree's page switching: the host shows the page of the kind.
    void showPage(int kind);
    // A new page of a kind for this profile, loaded; it becomes the current page.
    CBaseView* createPage(int kind, QWidget* parent = nullptr);
    CBaseView* currentPage() const;
    // The current page accepts its pending edits; true without a page.
    bool commitEdits();

    enum class Write { Accepted, Unchanged, Refused };
    // Whether a refusal shows the rule's message, or the page shows a message of its own.
    enum class Refusal { Shown, Quiet };
    // Writes one attribute under the rules. A rule's question goes to the prompter and is asked
    // again with the answer; a refusal shows the rule's message (none for a silent one); an
    // exception shows its number, or with Quiet is raised for the page to show instead of its own
    // refusal. Accepted writes join the current undo step.
    Write setAttribute(const CDataItem& item, const QString& attribute, const QVariant& value,
                       Refusal refusal = Refusal::Shown);

    // One attribute under the rules without showing a refusal: the outcome says what came of it
    // (the channel table lists refusals of many rows at once). Accepted writes join the current
    // undo step; CKivoCPSException passes through.
    EditOutcome writeQuiet(const CDataItem& item, const QString& attribute, const QVariant& value);
    // The channels in use in a new order (ProfileEditor::reorderChannels) as one undo step named
    // text; the channel page's channel follows. False when nothing moved.
    bool reorderChannels(const QList<int>& order, const QString& text);

    // The tree's channel commands under the rules, with their questions and messages.
    bool canAddChannel();
    bool canDeleteChannel(int index);
    // The index of the added channel, or -1.
    int addChannel();
    bool deleteChannel(int index);
    bool renameChannel(int index, const QString& name);
    // A channel copied to the clipboard, added at the end under the rules as one step; the index
    // of the new channel, or -1 after the message that says why it cannot go in.
    int pasteChannel(const QByteArray& copy);

    // The RF frequency table's commands under the rules; a refusal shows the rule's message and a
    // rule's question is asked. The index of the added entry, or -1.
    bool canAddFrequency();
    bool canDeleteFrequency(int index);
    int addFrequency(quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander);
    bool setFrequency(int index, quint32 hertz, quint32 bandwidth, quint32 power, quint32 compander);
    bool deleteFrequency(int index);

    // A change made already under the rules elsewhere (a channel plan imported whole) becomes one
    // undo step; the tree and the page show the profile afresh.
    void recordApplied(const EditOutcome& outcome, const QString& text, EditPlace place);

    // The writes of one user action become one undo step (nested groups join the outer one).
    class EditGroup {
    public:
        EditGroup(ProfileEditSession& session, const QString& text, EditPlace place);
        ~EditGroup();
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;

    private:
        ProfileEditSession& m_session;
    };

    // The document was saved: its state becomes the clean state of the undo stack.
    void markSaved();
    // The profile's content was replaced (a radio read): earlier steps no longer apply.
    void resetUndo();

    void showMessage(int number);
    void showException(const CKivoCPSException& e);

signals:
    // An undo or redo changed the profile at this place; the tree and the page show it afresh.
    void profileRestored(int kind, int index);
    void modifiedChanged(bool modified);

private:
    class UndoCommand;
    friend class UndoCommand;

    // Shows a refusal or records an accepted edit; false for anything but an accepted change.
    bool settle(const EditOutcome& outcome, EditPlace place);
    void beginGroup(const QString& text, EditPlace place);
    void endGroup();
    void record(const EditOutcome& outcome, EditPlace place);
    void replay(const QList<EditOutcome>& outcomes, bool forward);
    void updateModified();

    CKivoCPSDoc& m_document;
    Services m_services;
    ProfileEditor m_editor;
    Host* m_host = nullptr;
    QPointer<CKivoCPSTreeView> m_tree;
    QPointer<CBaseView> m_page;
    QUndoStack* m_undo;
    int m_currentItemIndex = 0;
    int m_currentPageKind = RadioInfoPage;
    QHash<int, QVariant> m_pageStates;

    int m_groupDepth = 0;
    QString m_groupText;
    EditPlace m_groupPlace;
    QList<EditOutcome> m_groupOutcomes;
};

} // namespace kivo
