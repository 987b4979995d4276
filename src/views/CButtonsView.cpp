/*
 * Shows a feature list for each programmable button and sends the user's changes through one
 * route. act wraps a change to m_buttons in an undo step and then calls showStored, so the
 * controls show what the profile holds and not what was clicked. showStored has showDependent move
 * the label and list of a feature's own setting into the row of the button that carries it. The
 * constructor builds the controls, LoadRes sets their texts and LoadData creates m_buttons, which
 * the handlers need before they can run.
 */
#include "views/CButtonsView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/ProductCatalog.h"
#include "settings/SettingDocuments.h"
#include "transfer/Prompter.h"
#include "views/ProfileEditSession.h"
#include "views/RadioPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kivo {

namespace {

constexpr int ListCharacters = 24;

// Does by hand what addRow and setLabelText do for form rows: these labels sit in the page's own
// grid, so the base has no field recorded for them.
void name(QLabel* label, QWidget* field, const QString& text)
{
    label->setText(text);
    label->setBuddy(field);
    field->setAccessibleName(QString(text).remove(u'&'));
}

} // namespace

CButtonsView::CButtonsView(ProfileEditSession& session, QWidget* parent)
    : CBaseView(session, ButtonsPage, parent), m_frontend(session)
{
    addTitle(B::Title);
    m_keypadLock = new QCheckBox;
    addRow(B::KeypadLockLabel, new QLabel, B::KeypadLock, m_keypadLock, Qt::AlignLeft);
    beginColumns();
    beginColumn(0, 0);
    m_picture = new RadioPicture;
    addBlock(m_picture);
    // addBlock registers nothing, so without this entry ArrangeControls would find no shown
    // control in the column and hide it.
    registerControl(B::Picture, m_picture);
    beginColumn(B::FeatureHeading, 0);
    auto* block = new QWidget;
    m_grid = new QGridLayout(block);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(10);
    const auto newList = [] {
        auto* l = new QComboBox;
        // With this policy the width follows the minimum length set next and not the names added
        // later.
        l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        l->setMinimumContentsLength(ListCharacters);
        return l;
    };
    for (int b = 0; b < B::ButtonCount; ++b) {
        auto* label = new QLabel(block);
        QComboBox* l = newList();
        m_grid->addWidget(label, b, 0);
        m_grid->addWidget(l, b, 1);
        registerControl(B::button(b).labelId, label);
        registerControl(B::button(b).listId, l);
        // activated reports the user's own choice only, so setCurrentIndex in showStored does not
        // come back here as a change.
        connect(l, &QComboBox::activated, this, [this, b, l](int row) {
            // The feature is passed by its text and not by its row; showStored finds the row again
            // by text as well.
            act(B::button(b).labelId, [&] { return m_buttons->choose(b, l->itemText(row)); });
        });
    }
    for (const B::Dependent& d : B::dependents()) {
        auto* label = new QLabel(block);
        QComboBox* l = newList();
        l->setMinimumContentsLength(12);
        // The dependent pairs all start hidden in the same two cells of row 0; showDependent moves
        // a pair to its button's row.
        m_grid->addWidget(label, 0, 2);
        m_grid->addWidget(l, 0, 3);
        registerControl(d.labelId, label);
        registerControl(d.listId, l);
        setControlsHidden({d.labelId, d.listId}, true);
    }
    // The empty row after the last button takes the spare height, which keeps the button rows
    // together at the top.
    m_grid->setRowStretch(B::ButtonCount, 1);
    addBlock(block);
    m_reset = new QPushButton;
    addRow(0, nullptr, B::Reset, m_reset, Qt::AlignLeft);
    endColumns();

    connect(m_keypadLock, &QCheckBox::clicked, this, [this](bool on) { act(B::KeypadLockLabel, [&] { return m_buttons->setKeypadLock(on); }); });
    connect(list(B::Scramble), &QComboBox::activated, this,
            [this](int item) { act(B::ScrambleLabel, [&] { return m_buttons->setScramble(item); }); });
    connect(list(B::CallTone), &QComboBox::activated, this,
            [this](int item) { act(B::CallToneLabel, [&] { return m_buttons->setCallTone(item); }); });
    // Both preset lists share this handler; the captured 0 or 1 tells them apart.
    for (int preset : {0, 1})
        connect(list(preset ? B::Preset2 : B::Preset1), &QComboBox::activated, this, [this, preset](int row) {
            act(preset ? B::Preset2Label : B::Preset1Label, [&] { return m_buttons->choosePreset(preset, row); });
        });
    connect(m_reset, &QPushButton::clicked, this, &CButtonsView::resetButtons);
}

CButtonsView::~CButtonsView() = default;

QComboBox* CButtonsView::list(int id) const { return qobject_cast<QComboBox*>(control(id)); }

void CButtonsView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(B::Title)->setText(strings.LoadString(158));
    setLabelText(B::KeypadLockLabel, strings.LoadString(203));
    setLabelText(B::FeatureHeading, strings.LoadString(159));
    for (int b = 0; b < B::ButtonCount; ++b)
        name(label(B::button(b).labelId), list(B::button(b).listId), strings.LoadString(B::button(b).caption));
    for (const B::Dependent& d : B::dependents())
        name(label(d.labelId), list(d.listId), strings.LoadString(d.caption));
    m_reset->setText(strings.LoadString(150));
    m_reset->setAccessibleName(m_reset->text());
}

void CButtonsView::LoadData()
{
    m_buttons = std::make_unique<ButtonAssignments>(root(), m_frontend);
    const ProductCatalog* catalog = session().catalog();
    // Without a catalogue the assignments are loaded with an empty document and an empty region
    // name.
    const XmlDocument buttonList = catalog ? catalog->documents().buttonList : XmlDocument();
    m_buttons->load(buttonList, catalog ? catalog->regionName() : QString(), session().document().Environment().installPath);
    if (!m_buttons->picturePath().isEmpty())
        m_picture->load(m_buttons->picturePath());
    for (int b = 0; b < B::ButtonCount; ++b)
        list(B::button(b).listId)->addItems(m_buttons->names(b));
    for (int id : {B::Preset1, B::Preset2})
        list(id)->addItems(m_buttons->presetNames());
    list(B::Scramble)->addItems(m_buttons->scrambleTexts());
    list(B::CallTone)->addItems(m_buttons->callToneTexts());
    // The rules have to be applied before the steps below, since buttonShown reads their result.
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    if (!m_buttons->keypadLockExists())
        setControlsHidden({B::KeypadLockLabel, B::KeypadLock}, true);
    {
        // a stored feature that no list offers (another model's) becomes the no-operation feature
        ProfileEditSession::EditGroup step(session(), label(B::Title)->text(), {ButtonsPage, 0});
        for (int b = 0; b < B::ButtonCount; ++b)
            if (buttonShown(b))
                m_buttons->keepOffered(b);
    }
    // the dependent lists never get wider than the space kept for them
    int labelWidth = 0, listWidth = 0;
    // The widest label and the widest list set the space, measured after the texts are in: labels
    // of 60 and 90 pixels reserve 90. The page then keeps its width when a pair appears or goes.
    for (const B::Dependent& d : B::dependents()) {
        labelWidth = std::max(labelWidth, label(d.labelId)->sizeHint().width());
        listWidth = std::max(listWidth, list(d.listId)->sizeHint().width());
    }
    m_grid->setColumnMinimumWidth(2, labelWidth);
    m_grid->setColumnMinimumWidth(3, listWidth);
    showStored();
}

// Asks the rules and not the current visibility, so the answer is the same before the page is on
// screen.
bool CButtonsView::buttonShown(int b) const { return !isHiddenByRules(B::button(b).listId); }

void CButtonsView::showStored()
{
    try {
        for (int b = 0; b < B::ButtonCount; ++b) {
            QComboBox* l = list(B::button(b).listId);
            // findText gives -1 for a name the list does not have, which leaves the list without a
            // selection.
            l->setCurrentIndex(l->findText(m_buttons->storedName(b), Qt::MatchExactly));
            if (buttonShown(b))
                showDependent(b);
        }
        for (int preset : {0, 1})
            list(preset ? B::Preset2 : B::Preset1)->setCurrentIndex(m_buttons->presetRow(preset));
        m_keypadLock->setChecked(m_buttons->keypadLock());
        list(B::Scramble)->setCurrentIndex(m_buttons->scramble());
        list(B::CallTone)->setCurrentIndex(m_buttons->callTone());
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    // Comes after the pairs have been moved, hidden or shown, and also after an exception.
    ArrangeControls();
}

// The label and list of the button's feature, beside the button's list.
void CButtonsView::showDependent(int b)
{
    const B::Dependent* pair = B::dependentOf(m_buttons->stored(b));
    // the setting a feature brings is shown by the feature: the rules only decide whether it may be
    if (pair && (isHiddenByRules(pair->labelId) || isHiddenByRules(pair->listId)))
        pair = nullptr;
    const B::Dependent* before = m_shownPair[b];
    // The old pair is hidden only when this button still owns it and its feature now brings
    // another pair or none.
    if (before && before != pair)
        setControlsHidden({before->labelId, before->listId}, true);
    m_shownPair[b] = pair;
    if (!pair)
        return;
    // There is one label and one list per pair, so the last button that carries the feature gets
    // it. If buttons 0 and 2 both do, button 0 places the pair in row 0, then button 2 moves it to
    // row 2 and clears entry 0. Without the clearing, a later change of button 0 would hide the
    // pair that button 2 is showing.
    for (int other = 0; other < B::ButtonCount; ++other)
        if (other != b && m_shownPair[other] == pair)
            m_shownPair[other] = nullptr;
    // Adding a widget the grid already holds takes it out of its old cell, so this moves the pair
    // to row b.
    m_grid->addWidget(label(pair->labelId), b, 2);
    m_grid->addWidget(list(pair->listId), b, 3);
    setControlsHidden({pair->labelId, pair->listId}, false);
}

template <class F>
void CButtonsView::act(int controlId, F&& change)
{
    try {
        // The undo step is named by the label's text. The reset button has no label, so its
        // accessible name, set in LoadRes, serves instead.
        const QString text = label(controlId) ? label(controlId)->text() : control(controlId)->accessibleName();
        ProfileEditSession::EditGroup step(session(), text, {ButtonsPage, 0});
        change();
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    // Runs after success, refusal and exception alike, so a list whose choice was not taken goes
    // back to the stored value.
    showStored();
}

void CButtonsView::resetButtons()
{
    if (!m_frontend.askYesNo(213))
        return;
    // Buttons hidden by the rules are passed to reset as missing and are left out of the check
    // below.
    QSet<int> missing;
    for (int b = 0; b < B::ButtonCount; ++b)
        if (!buttonShown(b))
            missing << b;
    // The reset and the replacements after it share one step, so a single undo takes both back.
    act(B::Reset, [&] {
        const bool reset = m_buttons->reset(missing);
        for (int b = 0; b < B::ButtonCount; ++b)
            if (buttonShown(b))
                m_buttons->keepOffered(b); // a default this radio does not offer
        return reset;
    });
}

} // namespace kivo
