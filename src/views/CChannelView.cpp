/*
 * Shows one channel and passes the user's choices to m_editor, which holds the channel's state.
 * LoadRes creates the editor, and LoadData applies the rules, loads the editor, fills the lists
 * and calls showState. After that a choice runs through act: one undo step, then showState reads
 * the controls back from the editor. The editor is given the page itself, whose write, showMessage
 * and askYesNo go on to the session. The name takes its own path through commitName, because it is
 * committed as a whole and not at each key.
 */
#include "views/CChannelView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "transfer/Prompter.h"
#include "views/CKivoCPSTreeView.h"
#include "views/ProfileEditSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace kivo {

namespace {

using E = ChannelEditor;
constexpr int NameLength = 8;
constexpr int ListCharacters = 15;
const QColor kNoteRed(0xc0, 0x00, 0x00);

// A frequency list tells its page when it is about to open, so that an "Out of range" selection
// can be replaced by a real frequency first.
class FrequencyList : public QComboBox {
public:
    // May be left empty; the list then opens like an ordinary one.
    std::function<void()> aboutToOpen;

    void showPopup() override
    {
        if (aboutToOpen)
            aboutToOpen();
        // Comes after the callback, so the popup opens with the entries and selection the callback
        // left.
        QComboBox::showPopup();
    }
};

struct SideControls {
    int frequency, bandwidth, power, code;
};
// Indexed by ChannelEditor::Side, with receive as 0 and transmit as 1; the "side ? Tx : Rx"
// choices in the constructor count on the same values.
constexpr SideControls kSides[2] = {{E::RxFrequency, E::RxBandwidth, E::RxPower, E::RxCode},
                                    {E::TxFrequency, E::TxBandwidth, E::TxPower, E::TxCode}};

} // namespace

CChannelView::CChannelView(ProfileEditSession& session, QWidget* parent) : CBaseView(session, ChannelPage, parent)
{
    const auto comboRow = [this](int labelId, int listId) {
        // Only the two frequency lists get the derived type, and the static_cast to FrequencyList
        // further down relies on exactly that.
        QComboBox* list = (listId == E::RxFrequency || listId == E::TxFrequency) ? new FrequencyList : new QComboBox;
        // as wide as a frequency; the open list shows the longer code texts whole
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(ListCharacters);
        addRow(labelId, new QLabel, listId, list);
    };
    const auto checkRow = [this](int labelId, int boxId) { addRow(labelId, new QLabel, boxId, new QCheckBox); };
    const auto redNote = [this](int id) {
        QLabel* note = addNote(id);
        QPalette p = note->palette();
        p.setColor(QPalette::WindowText, kNoteRed);
        note->setPalette(p);
    };

    addTitle(E::Title);
    m_name = new QLineEdit;
    m_name->setMaxLength(NameLength);
    addRow(E::NameLabel, new QLabel, E::Name, m_name);
    checkRow(E::DisableLabel, E::Disable);
    beginColumns();
    beginColumn(E::ReceiveHeading, E::ReceiveFrame);
    comboRow(E::RxFrequencyLabel, E::RxFrequency);
    comboRow(E::RxBandwidthLabel, E::RxBandwidth);
    redNote(E::RxNote);
    comboRow(E::RxPowerLabel, E::RxPower);
    comboRow(E::RxCodeLabel, E::RxCode);
    beginColumn(E::TransmitHeading, E::TransmitFrame);
    comboRow(E::TxFrequencyLabel, E::TxFrequency);
    comboRow(E::TxBandwidthLabel, E::TxBandwidth);
    redNote(E::TxNote);
    comboRow(E::TxPowerLabel, E::TxPower);
    comboRow(E::TxCodeLabel, E::TxCode);
    endColumns();
    comboRow(E::ScrambleLabel, E::Scramble);
    // the talkaround note stands beside the repeater box, on the transmit side
    checkRow(E::RepeaterLabel, E::Repeater);
    // Goes on the row added last, so this call has to stay directly after the repeater row.
    addSideNote(E::TalkaroundNote);
    checkRow(E::TalkaroundScanLabel, E::TalkaroundScan);
    checkRow(E::AutoScanLabel, E::AutoScan);

    m_name->installEventFilter(this);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { commitName(true); });
    for (int side : {E::Receive, E::Transmit}) {
        const auto s = E::Side(side);
        const SideControls& c = kSides[side];
        // These labels supply the undo texts. The array is gone by the time a signal arrives, so
        // each handler below copies the identifier it needs.
        const int labels[4] = {side ? E::TxFrequencyLabel : E::RxFrequencyLabel, side ? E::TxBandwidthLabel : E::RxBandwidthLabel,
                               side ? E::TxPowerLabel : E::RxPowerLabel, side ? E::TxCodeLabel : E::RxCodeLabel};
        auto* frequency = static_cast<FrequencyList*>(combo(c.frequency));
        // Opening the list can already change the frequency, so it runs through act and gets an
        // undo step like a choice.
        frequency->aboutToOpen = [this, s, l = labels[0]] { act(l, [&] { m_editor->openFrequencyList(s); }); };
        // activated and clicked report the user's own actions; the setCurrentIndex and setChecked
        // calls in showState do not come back through these handlers.
        connect(frequency, &QComboBox::activated, this, [this, s, l = labels[0]](int i) { act(l, [&] { m_editor->chooseFrequency(s, i); }); });
        connect(combo(c.bandwidth), &QComboBox::activated, this, [this, s, l = labels[1]](int i) { act(l, [&] { m_editor->chooseBandwidth(s, i); }); });
        connect(combo(c.power), &QComboBox::activated, this, [this, s, l = labels[2]](int i) { act(l, [&] { m_editor->choosePower(s, i); }); });
        connect(combo(c.code), &QComboBox::activated, this, [this, s, l = labels[3]](int i) { act(l, [&] { m_editor->chooseCode(s, i); }); });
    }
    connect(combo(E::Scramble), &QComboBox::activated, this, [this](int i) { act(E::ScrambleLabel, [&] { m_editor->chooseScramble(i); }); });
    connect(checkBox(E::Repeater), &QCheckBox::clicked, this, [this](bool on) { act(E::RepeaterLabel, [&] { m_editor->setRepeater(on); }); });
    connect(checkBox(E::AutoScan), &QCheckBox::clicked, this, [this](bool on) { act(E::AutoScanLabel, [&] { m_editor->setAutoScan(on); }); });
    connect(checkBox(E::TalkaroundScan), &QCheckBox::clicked, this,
            [this](bool on) { act(E::TalkaroundScanLabel, [&] { m_editor->setTalkaroundScan(on); }); });
    connect(checkBox(E::Disable), &QCheckBox::clicked, this, [this](bool on) {
        act(E::DisableLabel, [&] { m_editor->setDisabled(on); });
        // Follows act, so the icons are drawn from the changed channel; there may be no tree.
        // "this->" is needed because the constructor's parameter hides the session() method.
        if (CKivoCPSTreeView* tree = this->session().treeView())
            tree->RefreshChannelIcons();
    });
}

CChannelView::~CChannelView() = default;

// The cast is unchecked: the identifier has to be one that the constructor gave to a list. The
// same holds for checkBox.
QComboBox* CChannelView::combo(int id) const { return static_cast<QComboBox*>(control(id)); }

QCheckBox* CChannelView::checkBox(int id) const { return static_cast<QCheckBox*>(control(id)); }

void CChannelView::LoadRes()
{
    // Has to exist before LoadData and before any handler runs, since they use it without a test.
    m_editor = std::make_unique<ChannelEditor>(root(), session().currentItemIndex(), session().decimalSeparator(), *this);
}

void CChannelView::LoadData()
{
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    // Collected straight after the rules and before showState hides controls for the editor's
    // reasons, so it holds the rules' choices alone.
    QSet<int> hiddenByRules;
    for (int id : controlIds())
        if (!isControlShown(id))
            hiddenByRules << id;
    {
        // Whatever load writes to the profile falls into this one step, which carries no text.
        ProfileEditSession::EditGroup step(session(), QString(), {ChannelPage, m_editor->channelIndex()});
        // The set is captured by value, so the test stays valid even if it is kept beyond this
        // call.
        m_editor->load([hiddenByRules](int id) { return hiddenByRules.contains(id); });
    }
    // The lists are filled before showState selects in them, because an index set on an empty list
    // has no effect.
    for (int side : {E::Receive, E::Transmit}) {
        combo(kSides[side].bandwidth)->addItems(m_editor->bandwidthTexts());
        combo(kSides[side].power)->addItems(m_editor->powerTexts());
        combo(kSides[side].code)->addItems(m_editor->codeTexts());
    }
    combo(E::Scramble)->addItems(m_editor->scrambleTexts());
    // Widens the open list only, to its longest code text plus 24 pixels; the closed list keeps
    // its width.
    for (int side : {E::Receive, E::Transmit})
        combo(kSides[side].code)->view()->setMinimumWidth(combo(kSides[side].code)->view()->sizeHintForColumn(0) + 24);
    // The title is left out because showState sets it from title() and not from a caption.
    for (int id : ChannelEditor::controls())
        if (QLabel* l = label(id); l && id != E::Title)
            setLabelText(id, m_editor->caption(id));
    // With the place kept, the transmit code row stays level with the receive one while transmit
    // power is hidden.
    if (m_editor->keepsTransmitPowerPlace()) {
        keepPlaceWhenHidden(E::TxPowerLabel, true);
        keepPlaceWhenHidden(E::TxPower, true);
    }
    showState();
}

void CChannelView::fillFrequencyList(ChannelEditor::Side side)
{
    QStringList texts;
    for (const auto& entry : m_editor->frequencyEntries(side))
        texts << entry.text;
    QComboBox* list = combo(kSides[side].frequency);
    // The list is cleared and refilled only when its texts differ from those shown last; the
    // selection is set in either case.
    if (texts != m_shownEntries[side]) {
        list->clear();
        list->addItems(texts);
        m_shownEntries[side] = texts;
    }
    list->setCurrentIndex(m_editor->selectedFrequencyEntry(side));
}

// The controls as the editor has the channel now.
void CChannelView::showState()
{
    const ChannelEditor& e = *m_editor;
    label(E::Title)->setText(e.title());
    // Typing under way survives a refresh: the text is replaced unless the field has the focus and
    // was modified by the user.
    if (!m_name->hasFocus() || !m_name->isModified())
        m_name->setText(e.name());
    for (int side : {E::Receive, E::Transmit}) {
        const auto s = E::Side(side);
        fillFrequencyList(s);
        combo(kSides[side].bandwidth)->setCurrentIndex(e.bandwidth(s));
        combo(kSides[side].power)->setCurrentIndex(e.power(s));
        combo(kSides[side].code)->setCurrentIndex(e.code(s));
    }
    combo(E::Scramble)->setCurrentIndex(e.scramble());
    checkBox(E::Disable)->setChecked(e.disabled());
    checkBox(E::Repeater)->setChecked(e.repeater());
    checkBox(E::AutoScan)->setChecked(e.autoScan());
    checkBox(E::TalkaroundScan)->setChecked(e.talkaroundScan());
    for (int id : ChannelEditor::controls()) {
        // This shows controls as well as hiding them, so a control hidden by the rules stays
        // hidden only while the editor says so; the editor has the rules' answers from load.
        setControlHidden(id, e.isHidden(id));
        // control() returns null for a frame identifier, hence the test.
        if (QWidget* w = control(id))
            w->setEnabled(e.isEnabled(id));
    }
    // These two captions are read again at each refresh; the others are set once in LoadData.
    setLabelText(E::ReceiveHeading, e.caption(E::ReceiveHeading));
    setLabelText(E::RxPowerLabel, e.caption(E::RxPowerLabel));
    ArrangeControls();
}

template <class F>
void CChannelView::act(int labelId, F&& choice)
{
    try {
        {
            // The inner block ends the step before showState runs, so the refresh is not part of
            // the undo step.
            ProfileEditSession::EditGroup step(session(), label(labelId) ? label(labelId)->text() : QString(),
                                               {ChannelPage, m_editor->channelIndex()});
            choice();
        }
        showState();
    } catch (const CKivoCPSException& e) {
        session().showException(e);
        // After a failure the control still shows the choice that was tried; reading the editor
        // back corrects it.
        showState();
    }
}

bool CChannelView::write(const CDataItem& item, const QString& attribute, const QVariant& value)
{
    // Only Refused is reported as a failure; any other result counts as written.
    return session().setAttribute(item, attribute, value) != ProfileEditSession::Write::Refused;
}

void CChannelView::showMessage(int number) { session().showMessage(number); }

bool CChannelView::askYesNo(int number)
{
    // Any answer other than Yes counts as no.
    return session().prompter().askYesNo(number, StringTable::Process().Format(number)) == Prompter::Yes;
}

// The name commits when the focus moves to another control of the page (or the page itself),
// on Return, and when forced before a save, a write, a report or a page switch.
bool CChannelView::commitName(bool forced)
{
    if (!forced) {
        // The unforced call comes from the field losing the focus. When the focus went outside the
        // page or to no widget, the typing stays pending, and the result is true because nothing
        // was refused.
        QWidget* next = QApplication::focusWidget();
        if (!next || !isAncestorOf(next))
            return true;
    }
    const QString text = m_name->text();
    // An unchanged name ends here, without opening an undo step.
    if (text == m_editor->name())
        return true;
    // Starts as false, so an exception is handled like a refusal.
    bool accepted = false;
    try {
        ProfileEditSession::EditGroup step(session(), label(E::NameLabel)->text(), {ChannelPage, m_editor->channelIndex()});
        accepted = m_editor->commitName(text);
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    if (!accepted) {
        m_name->setText(m_editor->name());
        // The focus is still on its way to another widget when this runs from FocusOut, so taking
        // it back waits for the event loop. With m_name as the context, the call is dropped if the
        // field is destroyed first.
        QTimer::singleShot(0, m_name, [name = m_name] {
            name->setFocus(Qt::OtherFocusReason);
            name->selectAll();
        });
        return false;
    }
    // Shows the name as the editor now has it. setText also clears the modified flag and the undo
    // history, which showState and eventFilter go by.
    m_name->setText(m_editor->name());
    label(E::Title)->setText(m_editor->title());
    if (CKivoCPSTreeView* tree = session().treeView())
        tree->setChannelText(m_editor->channelIndex(), m_editor->name());
    return true;
}

bool CChannelView::CommitEdits() { return commitName(true); }

void CChannelView::BeginRename()
{
    m_name->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first key typed replaces the old name.
    m_name->selectAll();
}

void CChannelView::OnUpdate()
{
    try {
        m_editor->refresh();
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    // Unlike in showState, typing under way is replaced too.
    m_name->setText(m_editor->name());
    label(E::Title)->setText(m_editor->title());
}

bool CChannelView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed here, so the field still handles its own loss of focus.
    if (watched == m_name && event->type() == QEvent::FocusOut)
        commitName(false);
    // Undo and Redo belong to the field while it has typing to undo, to the profile otherwise
    if (watched == m_name && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        // Ctrl+Shift+Z counts as Redo whatever the platform's own binding is.
        const bool redo = key->matches(QKeySequence::Redo) || key->keyCombination() == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        if ((undo && !m_name->isUndoAvailable()) || (redo && !m_name->isRedoAvailable())) {
            // A line edit claims the undo and redo keys even with nothing to undo. Ignoring the
            // event and keeping it from the field leaves the key to the window's shortcut. With
            // undo available in the field, the event passes on and the field takes the key.
            event->ignore();
            return true;
        }
    }
    // The base still has to see the events for the focus help and for clicks on labels.
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
