/*
 * Shows two lists side by side, the available channels and the scan list's members, and moves
 * selected rows between them. A move passes row numbers to the ScanList object, which changes the
 * profile, and both lists are then filled again from it. Only one list has a selection at a time,
 * and that decides which button is enabled. LoadRes supplies the captions and LoadData the
 * ScanList, so both must run before rows can be moved.
 */
#include "views/CScanView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "views/ProfileEditSession.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivo {

namespace {

using S = ScanList;
constexpr int ListWidth = 190;
constexpr int ListHeight = 280;

} // namespace

CScanView::CScanView(ProfileEditSession& session, QWidget* parent)
    : CBaseView(session, ScanListPage, parent), m_frontend(session)
{
    addTitle(S::Title);
    auto* block = new QWidget;
    auto* columns = new QHBoxLayout(block);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(15);
    const int labels[2] = {S::AvailableLabel, S::MembersLabel};
    const int ids[2] = {S::Available, S::Members};
    auto* buttons = new QVBoxLayout;
    m_add = new QPushButton;
    m_remove = new QPushButton;
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    // Side 0 is the available list and side 1 the members, the same order as in m_lists and in the
    // rest of the class.
    for (int side : {0, 1}) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel;
        auto* list = new QTreeWidget;
        list->setColumnCount(1);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setFixedSize(ListWidth, ListHeight);
        list->header()->setSectionsClickable(false);
        label->setBuddy(list);
        column->addWidget(label);
        column->addWidget(list);
        columns->addLayout(column);
        // Added after the first column, so the buttons stand between the two lists.
        if (side == 0)
            columns->addLayout(buttons);
        m_lists[side] = list;
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, side] {
            // a selection here clears the other list's, without that clearing this one
            if (!m_clearing && !m_lists[side]->selectedItems().isEmpty()) {
                m_clearing = true;
                m_lists[1 - side]->clearSelection();
                m_clearing = false;
            }
            // Runs for the muted inner signal as well. Selecting a member while an available row
            // is selected clears that row, and afterwards only Remove is enabled.
            updateButtons();
        });
        // A double click moves the list's whole selection, just as its button does.
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, side] {
            if (!m_lists[side]->selectedItems().isEmpty())
                move(side == 0);
        });
        registerControl(labels[side], label);
        registerControl(ids[side], list);
    }
    registerControl(S::Add, m_add);
    registerControl(S::Remove, m_remove);
    addBlock(block);
    connect(m_add, &QPushButton::clicked, this, [this] { move(true); });
    connect(m_remove, &QPushButton::clicked, this, [this] { move(false); });
}

CScanView::~CScanView() = default;

void CScanView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(S::Title)->setText(strings.LoadString(184));
    const int texts[2] = {187, 188};
    for (int side : {0, 1}) {
        auto* l = label(side ? S::MembersLabel : S::AvailableLabel);
        l->setText(strings.LoadString(texts[side]));
        m_lists[side]->setHeaderLabels({strings.LoadString(197)});
        m_lists[side]->setAccessibleName(l->text());
    }
    m_add->setText(strings.LoadString(185));
    m_remove->setText(strings.LoadString(186));
    // Both buttons get the width of the wider caption.
    const int width = std::max(m_add->sizeHint().width(), m_remove->sizeHint().width());
    m_add->setMinimumWidth(width);
    m_remove->setMinimumWidth(width);
    // Drops the shortcut marker, so "&Add" is read as "Add". move uses this name for its edit step
    // too.
    m_add->setAccessibleName(m_add->text().remove(u'&'));
    m_remove->setAccessibleName(m_remove->text().remove(u'&'));
}

void CScanView::LoadData()
{
    m_scanList = std::make_unique<ScanList>(root());
    fill();
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    // Starts on the first available row, or on the first member if nothing is available.
    if (m_lists[0]->topLevelItemCount() > 0)
        selectRow(m_lists[0], {});
    else if (m_lists[1]->topLevelItemCount() > 0)
        selectRow(m_lists[1], {});
    updateButtons();
}

void CScanView::fill()
{
    for (int side : {0, 1}) {
        QTreeWidget* list = m_lists[side];
        list->clear();
        for (const QString& name : m_scanList->names(side == 1)) {
            auto* item = new QTreeWidgetItem(list, {name});
            item->setToolTip(0, name);
        }
    }
    updateButtons();
}

void CScanView::updateButtons()
{
    m_add->setEnabled(!m_lists[0]->selectedItems().isEmpty());
    m_remove->setEnabled(!m_lists[1]->selectedItems().isEmpty());
}

// Selects the row named by the anchor if the anchor asks for one and it is found, otherwise the
// first row. An empty anchor therefore means the first row, and an empty list changes neither
// selection nor focus.
void CScanView::selectRow(QTreeWidget* list, const ScanList::Anchor& anchor)
{
    QTreeWidgetItem* row = nullptr;
    if (anchor.next && !anchor.name.isEmpty()) {
        const auto found = list->findItems(anchor.name, Qt::MatchExactly);
        row = found.value(0);
    }
    if (!row)
        row = list->topLevelItem(0);
    if (!row)
        return;
    list->setCurrentItem(row);
    list->scrollToItem(row);
    list->setFocus(Qt::OtherFocusReason);
}

void CScanView::move(bool toMembers)
{
    QTreeWidget* from = m_lists[toMembers ? 0 : 1];
    QTreeWidget* to = m_lists[toMembers ? 1 : 0];
    // Row numbers are taken now, as fill() deletes the items. For the same reason the anchor
    // refers to its row by name.
    QList<int> rows;
    for (QTreeWidgetItem* item : from->selectedItems())
        rows << from->indexOfTopLevelItem(item);
    if (rows.isEmpty())
        return;
    ScanList::Anchor anchor;
    try {
        // The group lives until the end of the try block and so spans the whole move.
        ProfileEditSession::EditGroup step(session(), (toMembers ? m_add : m_remove)->accessibleName(), {ScanListPage, 0});
        m_scanList->move(rows, toMembers, m_frontend, &anchor);
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    // Runs after a failure too, so the lists show what the ScanList really holds.
    fill();
    // When the last row has left a list, the selection follows it to the other side; otherwise it
    // stays in the source list, ready for the next move.
    if (from->topLevelItemCount() == 0 && to->topLevelItemCount() > 0)
        selectRow(to, {});
    else
        selectRow(from, anchor);
    updateButtons();
}

} // namespace kivo
