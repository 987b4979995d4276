/*
 * Shows the frequency entries in a table and edits one of them in the fields below, with m_mode
 * deciding what the three buttons, the fields and the list allow. While browsing, a changed
 * selection loads the entry through showEntry; while adding or editing the list is locked and the
 * fields are open. Entries are read from root() and changed through the session, each change
 * inside an EditGroup, and the table is refreshed afterwards. The selected row and scroll position
 * are kept in the session, so LoadData can restore them.
 */
#include "views/CFrequencyView.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "transfer/Prompter.h"
#include "views/ProfileEditSession.h"
#include "views/TextFields.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace kivo {

namespace {

using F = FrequencyTable;
constexpr int VisibleRows = 14;
constexpr int ListCharacters = 36;

// The list position is the stored option, so the third item gives 2. With nothing chosen the
// result is 0xFFFFFFFF, which is passed on for the session to judge.
quint32 option(const QComboBox* list) { return list->currentIndex() < 0 ? 0xFFFFFFFFu : quint32(list->currentIndex()); }

} // namespace

CFrequencyView::CFrequencyView(ProfileEditSession& session, QWidget* parent)
    : CBaseView(session, RFFrequencyPage, parent), m_table(session.decimalSeparator())
{
    addTitle(F::Title);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_add = new QPushButton;
    m_edit = new QPushButton;
    m_delete = new QPushButton;
    for (auto [id, button] : {std::pair{int(F::AddSave), m_add}, {int(F::EditSave), m_edit}, {int(F::DeleteCancel), m_delete}}) {
        button->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 7);
        row->addWidget(button);
        registerControl(id, button);
    }
    row->addStretch(1);
    addBlock(buttons);

    m_list = new QTableWidget;
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Mouse presses in a table arrive at its viewport, not at the table itself, so the filter has
    // to sit there.
    m_list->viewport()->installEventFilter(this);
    addRow(0, nullptr, F::Entries, m_list);

    m_frequency = new QLineEdit;
    m_bandwidth = new QComboBox;
    m_power = new QComboBox;
    m_compander = new QComboBox;
    for (QComboBox* list : {m_bandwidth, m_power, m_compander}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(ListCharacters);
    }
    addRow(F::FrequencyLabel, new QLabel, F::Frequency, m_frequency);
    addRow(F::BandwidthLabel, new QLabel, F::Bandwidth, m_bandwidth);
    addRow(F::PowerLabel, new QLabel, F::Power, m_power);
    addRow(F::CompanderLabel, new QLabel, F::Compander, m_compander);

    // textEdited comes only from the user's typing, so the setText and clear calls elsewhere in
    // this class don't run the filter.
    connect(m_frequency, &QLineEdit::textEdited, this, [this] {
        TextFields::applyFilter(m_frequency, m_table.filter(m_frequency->text(), m_frequency->cursorPosition()));
    });
    connect(m_frequency, &QLineEdit::returnPressed, this, [this] {
        if (m_mode != Mode::Browse)
            save();
    });
    // activated also comes when the user picks the item already shown, which is why
    // applyCompanderRule compares with m_shownBandwidth. It doesn't come from setCurrentIndex, so
    // showing an entry never applies the rule.
    connect(m_bandwidth, &QComboBox::activated, this, [this] { applyCompanderRule(true); });
    connect(m_add, &QPushButton::clicked, this, &CFrequencyView::onAddSave);
    connect(m_edit, &QPushButton::clicked, this, &CFrequencyView::onEditSave);
    connect(m_delete, &QPushButton::clicked, this, &CFrequencyView::onDeleteCancel);
    // Outside Browse the fields hold the user's unsaved input, so a selection change must not load
    // an entry over it.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_mode == Mode::Browse)
            showEntry(selectedRow());
        updateButtons();
        keepState();
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CFrequencyView::keepState);
}

CFrequencyView::~CFrequencyView() = default;

void CFrequencyView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(F::Title)->setText(strings.LoadString(242));
    setLabelText(F::FrequencyLabel, strings.LoadString(243));
    setLabelText(F::BandwidthLabel, strings.LoadString(244));
    setLabelText(F::PowerLabel, strings.LoadString(245));
    setLabelText(F::CompanderLabel, strings.LoadString(537));
    m_bandwidth->addItems(m_table.bandwidthTexts());
    m_power->addItems(m_table.powerTexts());
    m_compander->addItems(m_table.companderTexts());
}

void CFrequencyView::LoadData()
{
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    // The rule set has just decided which controls are shown, so this must follow
    // ApplyVisibleSetting. The column titles and the cells in setRow both depend on it.
    m_companderColumn = isControlShown(F::Compander);
    const QStringList titles = m_table.columnTitles(m_companderColumn);
    m_list->setColumnCount(int(titles.size()));
    m_list->setHorizontalHeaderLabels(titles);
    m_list->setAccessibleName(label(F::Title)->text());
    fillList();
    // as wide as its texts, as high as 14 rows
    m_list->resizeColumnsToContents();
    // The horizontal scroll bar is off, so the width must hold everything: scroll bar, both frame
    // edges and, for each column, the wider of its cells and its header plus 8. Cells of 60 under
    // a header of 75 add 83.
    int width = m_list->verticalScrollBar()->sizeHint().width() + 2 * m_list->frameWidth();
    for (int c = 0; c < m_list->columnCount(); ++c)
        width += std::max(m_list->columnWidth(c), m_list->horizontalHeader()->sectionSizeHint(c)) + 8;
    m_list->setFixedWidth(width);
    m_list->setFixedHeight(m_list->horizontalHeader()->sizeHint().height() + VisibleRows * m_list->verticalHeader()->defaultSectionSize() +
                           2 * m_list->frameWidth());
    // The saved state is copied before a row is selected, because selecting runs keepState and
    // overwrites it.
    const QList<QVariant> state = session().pageState(RFFrequencyPage).toList();
    setMode(Mode::Browse);
    // A saved row beyond the end is cut to the last one: row 9 in a table of 6 becomes 5. A saved
    // -1 stays -1, which selectRow ignores.
    if (m_list->rowCount() > 0)
        selectRow(state.isEmpty() ? 0 : std::min(state.value(0).toInt(), m_list->rowCount() - 1));
    // This comes after selectRow, whose scrollToItem could otherwise move the list away from the
    // saved position.
    if (state.size() > 1)
        m_list->verticalScrollBar()->setValue(state.value(1).toInt());
    showEntry(selectedRow());
}

void CFrequencyView::fillList()
{
    const int count = F::count(root());
    m_list->setRowCount(count);
    for (int row = 0; row < count; ++row)
        setRow(row, F::entry(root(), row));
}

void CFrequencyView::setRow(int row, const FrequencyTable::Entry& entry)
{
    const QStringList cells = m_table.cells(entry, row, m_companderColumn);
    for (int c = 0; c < cells.size(); ++c) {
        // The table takes ownership of the item and deletes the one it replaces, so setRow can be
        // run again on a filled row.
        auto* item = new QTableWidgetItem(cells.at(c));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_list->setItem(row, c, item);
    }
}

int CFrequencyView::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    if (ranges.isEmpty())
        return -1;
    // The current row can be outside the selection, for instance after a Ctrl+click has deselected
    // it. Then the top row of the first selected range stands for the selection.
    const int current = m_list->currentRow();
    return m_list->selectionModel()->isRowSelected(current, {}) ? current : ranges.first().topRow();
}

void CFrequencyView::selectRow(int row)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    m_list->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollToItem(m_list->item(row, 0));
}

// The selected entry's values in the field and the lists (empty without one).
void CFrequencyView::showEntry(int row)
{
    try {
        if (row < 0) {
            m_frequency->clear();
            for (QComboBox* list : {m_bandwidth, m_power, m_compander})
                list->setCurrentIndex(-1);
        } else {
            const F::Entry e = F::entry(root(), row);
            m_frequency->setText(m_table.frequencyText(e.hertz));
            // A stored value outside 0 to 3 has no list item and shows as an empty choice.
            m_bandwidth->setCurrentIndex(e.bandwidth >= 0 && e.bandwidth < 4 ? int(e.bandwidth) : -1);
            m_power->setCurrentIndex(e.power >= 0 && e.power < 4 ? int(e.power) : -1);
            m_compander->setCurrentIndex(F::companderItem(e));
        }
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    // Recorded even after an exception, so that the next pick is compared with what the list
    // really shows.
    m_shownBandwidth = m_bandwidth->currentIndex();
}

void CFrequencyView::setMode(Mode mode)
{
    m_mode = mode;
    const StringTable& strings = StringTable::Process();
    const bool browsing = mode == Mode::Browse;
    m_add->setText(strings.LoadString(mode == Mode::Adding ? 291 : 246));
    m_edit->setText(strings.LoadString(mode == Mode::Editing ? 291 : 247));
    m_delete->setText(strings.LoadString(browsing ? 248 : 292));
    for (QPushButton* b : {m_add, m_edit, m_delete})
        b->setAccessibleName(b->text());
    m_list->setEnabled(browsing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_frequency, m_bandwidth, m_power, m_compander})
        w->setEnabled(!browsing);
    // Must follow the loop that enables the fields, because the rule may disable the compander
    // list again.
    if (!browsing)
        applyCompanderRule(false);
    updateButtons();
}

void CFrequencyView::updateButtons()
{
    const bool selected = selectedRow() >= 0;
    switch (m_mode) {
    case Mode::Browse: {
        bool canAdd = false;
        try {
            canAdd = session().canAddFrequency();
        } catch (const CKivoCPSException& e) {
            session().showException(e);
        }
        m_add->setEnabled(canAdd);
        m_edit->setEnabled(selected);
        m_delete->setEnabled(selected);
        break;
    }
    case Mode::Adding:
        m_add->setEnabled(true);
        m_edit->setEnabled(false);
        m_delete->setEnabled(true);
        break;
    case Mode::Editing:
        m_add->setEnabled(false);
        m_edit->setEnabled(true);
        m_delete->setEnabled(true);
        break;
    }
}

void CFrequencyView::applyCompanderRule(bool bandwidthChanged)
{
    const int item = m_bandwidth->currentIndex();
    // Only a pick that differs from the bandwidth last seen counts as a change: with 1 shown,
    // picking 1 again passes false and picking 2 passes true.
    const F::CompanderRule rule = F::companderFor(item, bandwidthChanged && item != m_shownBandwidth);
    if (rule.item)
        m_compander->setCurrentIndex(*rule.item);
    m_compander->setEnabled(m_mode != Mode::Browse && rule.enabled);
    m_shownBandwidth = item;
}

void CFrequencyView::onAddSave()
{
    if (m_mode == Mode::Adding) {
        save();
        return;
    }
    // The fields are emptied before setMode, which applies the compander rule to whatever
    // bandwidth is then chosen. The list keeps its selection, so Cancel can show that entry again.
    m_frequency->clear();
    for (QComboBox* list : {m_bandwidth, m_power, m_compander})
        list->setCurrentIndex(-1);
    m_shownBandwidth = -1;
    setMode(Mode::Adding);
    m_frequency->setFocus(Qt::OtherFocusReason);
}

void CFrequencyView::onEditSave()
{
    if (m_mode == Mode::Editing) {
        save();
        return;
    }
    if (selectedRow() < 0)
        return;
    setMode(Mode::Editing);
    m_frequency->setFocus(Qt::OtherFocusReason);
    m_frequency->selectAll();
}

void CFrequencyView::onDeleteCancel()
{
    if (m_mode == Mode::Browse) {
        remove();
        return;
    }
    // Cancelling needs no undo step, since nothing was stored; the fields are simply read again
    // from the selected entry.
    setMode(Mode::Browse);
    showEntry(selectedRow());
}

void CFrequencyView::save()
{
    // Text that gives no frequency is passed as 0, leaving the refusal to the session.
    const quint32 hertz = m_table.hertz(m_frequency->text()).value_or(0);
    const quint32 compander = m_compander->currentIndex() < 0 ? 0xFFFFFFFFu : F::CompanderValue[m_compander->currentIndex()];
    const QString stepText = label(F::Title)->text();
    if (m_mode == Mode::Adding) {
        int added = -1;
        {
            // The step's name uses the button's caption, so it is taken before setMode changes it.
            // The braces end the group before the table is refreshed.
            ProfileEditSession::EditGroup step(session(), m_add->text() + QLatin1Char(' ') + stepText, {RFFrequencyPage, 0});
            added = session().addFrequency(hertz, option(m_bandwidth), option(m_power), compander);
        }
        // After a refusal the mode stays as it is, so the user's input remains in the fields to be
        // corrected.
        if (added < 0)
            return;
        try {
            // The whole table is filled again because the new entry's row comes from the session.
            // If reading fails the entry is already stored, so the error is shown and the page
            // still returns to browsing.
            fillList();
        } catch (const CKivoCPSException& e) {
            session().showException(e);
        }
        setMode(Mode::Browse);
        selectRow(added);
    } else {
        // The list is disabled while editing, so the selection is still the entry that was opened.
        const int row = selectedRow();
        bool stored = false;
        {
            ProfileEditSession::EditGroup step(session(), m_edit->text() + QLatin1Char(' ') + stepText, {RFFrequencyPage, 0});
            stored = session().setFrequency(row, hertz, option(m_bandwidth), option(m_power), compander);
        }
        if (!stored)
            return;
        try {
            setRow(row, F::entry(root(), row));
        } catch (const CKivoCPSException& e) {
            session().showException(e);
        }
        setMode(Mode::Browse);
        selectRow(row);
    }
    showEntry(selectedRow());
    // Possible only because setMode has enabled the list again.
    m_list->setFocus(Qt::OtherFocusReason);
}

void CFrequencyView::remove()
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange& range : m_list->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows << r;
    // Ascending order is needed by the index shift in the deletion loop and makes the first
    // element the topmost deleted row.
    std::sort(rows.begin(), rows.end());
    QList<int> deletable;
    bool used = false;
    try {
        for (int r : rows) {
            if (session().canDeleteFrequency(r))
                deletable << r;
            else
                used = true;
        }
    } catch (const CKivoCPSException& e) {
        session().showException(e);
        return;
    }
    const StringTable& strings = StringTable::Process();
    // The question is asked only if something can be deleted, and any answer but Yes ends here
    // without the message about used entries. If all selected entries are in use, only that
    // message appears.
    if (!deletable.isEmpty() && session().prompter().askYesNo(378, strings.Format(378)) != Prompter::Yes)
        return;
    if (used)
        session().showMessage(Msg::FrequencyInUse);
    if (deletable.isEmpty())
        return;
    int removed = 0;
    {
        ProfileEditSession::EditGroup step(session(), m_delete->text() + QLatin1Char(' ') + label(F::Title)->text(), {RFFrequencyPage, 0});
        for (int r : deletable)
            if (session().deleteFrequency(r - removed))
                ++removed;
    }
    if (removed == 0)
        return;
    try {
        fillList();
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
    if (m_list->rowCount() > 0) {
        // Selects the entry that moved into the first gap, or row 0 if the gap was at the end.
        // Deleting rows 8 and 9 of 10 leaves 8 rows, so row 8 is gone and the list returns to its
        // top.
        const bool there = deletable.first() < m_list->rowCount();
        selectRow(there ? deletable.first() : 0);
        if (!there)
            m_list->scrollToTop();
    } else {
        showEntry(-1);
    }
    // With fewer entries the session may allow adding again, even where the selected row number
    // hasn't changed.
    updateButtons();
}

void CFrequencyView::keepState()
{
    // LoadData reads these by position: the selected row first, then the scroll value.
    session().setPageState(RFFrequencyPage, QVariantList{selectedRow(), m_list->verticalScrollBar()->value()});
}

bool CFrequencyView::eventFilter(QObject* watched, QEvent* event)
{
    // a click below the last row selects the row at the scroll position again
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress && m_list->isEnabled()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!m_list->itemAt(at) && m_list->rowCount() > 0) {
            selectRow(std::max(0, m_list->rowAt(0)));
            // The press is consumed, because the table would otherwise handle it as a click on
            // empty space and could clear the selection just made.
            return true;
        }
    }
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
