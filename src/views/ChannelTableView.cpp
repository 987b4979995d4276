/*
 * Shows the channels as a table whose values can be edited and whose rows can be moved, sorted,
 * copied, pasted and deleted. ChannelTable holds the values, Model presents them to Qt and
 * Delegate makes the cell editors. A new value runs from the editor or check box to choose, which
 * applies it to one row or to the whole selection and then lists what the rules refused. Changes
 * of order run through reorder, which keeps the same channels selected. load comes first, since it
 * creates the table the other methods read.
 */
#include "views/ChannelTableView.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "plans/ChannelPlan.h"
#include "plans/NominalPower.h"
#include "transfer/Prompter.h"
#include "views/ProfileEditSession.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

namespace kivo {

namespace {

// Marks the rows of a drag. The data is their numbers in ascending order with spaces between, such
// as "1 3".
const QString kRowsMime = QStringLiteral("application/x-kivocps-channel-rows");
constexpr int NameLength = 8;

const StringTable& strings() { return StringTable::Process(); }

} // namespace

// The table's cells as the item views see them; a change goes to the view's choose.
class ChannelTableView::Model : public QAbstractTableModel {
public:
    explicit Model(ChannelTableView& view) : QAbstractTableModel(&view), m_view(view) {}

    // For a table whose rows or columns may have changed. Qt drops the selection and current cell
    // at a reset, so callers that want them restore them.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // For new values in the same rows and columns; unlike a reset this keeps the selection.
    void changed() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

    // Null until load has run. The row and column counts are 0 until then, so the views ask for no
    // cell.
    const ChannelTable* table() const { return m_view.m_table.get(); }
    // Turns a column of the view into one of the table, which may leave columns out. If columns()
    // held 0, 2 and 5, view column 1 would be table column 2; a column outside the list gives -1.
    int column(int viewColumn) const { return table()->columns().value(viewColumn, -1); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() || !table() ? 0 : table()->rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !table() ? 0 : int(table()->columns().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int c = column(index.column());
        const bool check = table()->kind(c) == ChannelTable::Kind::Check;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return table()->text(index.row(), c);
        case Qt::CheckStateRole:
            // Columns of other kinds return an invalid value, as Qt would draw a check box for any
            // valid one.
            return check ? QVariant(table()->choice(index.row(), c) == 1 ? Qt::Checked : Qt::Unchecked) : QVariant();
        case Qt::AccessibleTextRole: return table()->accessibleText(index.row(), c);
        case Qt::TextAlignmentRole:
            return c == ChannelTable::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // A disabled channel is drawn grey except in its Disabled column, which keeps the
            // normal colour.
            return table()->isDisabled(index.row()) && c != ChannelTable::Disabled ? QVariant(m_view.palette().color(QPalette::Disabled, QPalette::Text))
                                                                                   : QVariant();
        default: return {};
        }
    }

    // Returns true once the value has been passed on, even if a rule then refuses it: choose
    // reports refusals itself and the cells are read again afterwards.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid())
            return false;
        if (role == Qt::CheckStateRole)
            m_view.choose(index.row(), index.column(), value.toInt() == Qt::Checked);
        else if (role == Qt::EditRole)
            m_view.choose(index.row(), index.column(), value);
        else
            return false;
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        const int c = column(index.column());
        // A check column becomes checkable and not editable, so a double click there opens no cell
        // editor.
        if (table()->isEditable(index.row(), c))
            f |= table()->kind(c) == ChannelTable::Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || !table())
            return {};
        const int c = column(section);
        if (role == Qt::DisplayRole) {
            // A heading with a side part takes two lines, the side above the label; the accessible
            // text uses the heading in one piece.
            const auto [side, label] = table()->headingParts(c);
            return side.isEmpty() ? label : side + QLatin1Char('\n') + label;
        }
        if (role == Qt::AccessibleTextRole)
            return table()->heading(c);
        return {};
    }

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kRowsMime}; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // A selected row arrives as one index per cell, so each row number is kept once.
        QList<int> rows;
        for (const QModelIndex& i : indexes)
            if (!rows.contains(i.row()))
                rows << i.row();
        std::sort(rows.begin(), rows.end());
        QByteArray bytes;
        for (int r : rows)
            bytes += QByteArray::number(r) + ' ';
        auto* data = new QMimeData;
        data->setData(kRowsMime, bytes.trimmed());
        return data;
    }

    // The move is the table's own: the view is told nothing was dropped, so it removes no rows.
    bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override
    {
        if (!data || !data->hasFormat(kRowsMime))
            return false;
        QList<int> rows;
        for (const QByteArray& part : data->data(kRowsMime).split(' '))
            if (!part.isEmpty())
                rows << part.toInt();
        // Qt gives a row for a drop between rows, a parent for a drop on a row, and neither for
        // the area below. With five rows, a drop before row 2 gives 2, one on row 3 gives 3, and
        // one below them gives 5.
        const int place = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
        // The move waits until Qt has finished the drag. With the view as the timer's context, it
        // is dropped if the view is destroyed first.
        QTimer::singleShot(0, &m_view, [view = &m_view, rows, place] { view->moveSelectedTo(rows, place); });
        return false;
    }

private:
    ChannelTableView& m_view;
};

// The channel page's controls as cell editors: its lists with their texts, the name field.
class ChannelTableView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(ChannelTableView& view) : QStyledItemDelegate(&view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QList<int> selected = m_view.selectedRowList();
        // Fixes which rows the edit is for while the editor is open. With rows 1, 3 and 4
        // selected, an edit in row 3 covers all three, while an edit in row 2 covers that row
        // alone.
        m_view.m_editRows = selected.contains(index.row()) ? selected : QList<int>{index.row()};
        const int c = m_view.m_model->column(index.column());
        const ChannelTable& table = m_view.table();
        if (table.kind(c) == ChannelTable::Kind::Text) {
            auto* field = new QLineEdit(parent);
            field->setObjectName(QStringLiteral("cellEditor"));
            field->setMaxLength(NameLength);
            field->setAccessibleName(table.heading(c));
            return field;
        }
        auto* list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("cellEditor"));
        list->setAccessibleName(table.heading(c));
        list->addItems(table.choices(index.row(), c));
        // a choice is made when it is picked, as on the channel page
        connect(list, &QComboBox::activated, list, [this, list] {
            // createEditor is const, but the two signals have to be emitted from a non-const
            // delegate.
            auto* self = const_cast<Delegate*>(this);
            emit self->commitData(list);
            emit self->closeEditor(list, QAbstractItemDelegate::NoHint);
        });
        return list;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const int c = m_view.m_model->column(index.column());
        if (auto* list = qobject_cast<QComboBox*>(editor))
            list->setCurrentIndex(m_view.table().choice(index.row(), c));
        else if (auto* field = qobject_cast<QLineEdit*>(editor))
            field->setText(m_view.table().text(index.row(), c));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int c = m_view.m_model->column(index.column());
        QVariant value;
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // An unchanged value for a single row is no edit. For several rows it still counts:
            // picking the value the edited row already has gives it to the other rows too.
            if (list->currentIndex() == m_view.table().choice(index.row(), c) && m_view.m_editRows.size() <= 1)
                return;
            value = list->currentIndex();
        } else if (auto* field = qobject_cast<QLineEdit*>(editor)) {
            if (field->text() == m_view.table().text(index.row(), c) && m_view.m_editRows.size() <= 1)
                return;
            value = field->text();
        }
        // the view reads the table afresh; the editor is gone by then
        QTimer::singleShot(0, &m_view, [view = &m_view, row = index.row(), column = index.column(), value] {
            view->choose(row, column, value);
        });
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QRect r = option.rect;
        // Lets the editor reach past a narrow column, so that its texts can be read.
        r.setWidth(std::max(r.width(), editor->sizeHint().width()));
        editor->setGeometry(r);
    }

private:
    ChannelTableView& m_view;
};

ChannelTableView::ChannelTableView(ProfileEditSession& session, QWidget* parent)
    : QTableView(parent), m_session(session), m_model(new Model(*this))
{
    setObjectName(QString::number(Id));
    setAccessibleName(strings().LoadString(229));
    setModel(m_model);
    setItemDelegate(new Delegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Drops go between rows instead of replacing the contents of a row.
    setDragDropOverwriteMode(false);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are put in order by sortChannels, not by clicks on a heading.
    horizontalHeader()->setSectionsClickable(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next control of the page instead of from cell to cell.
    setTabKeyNavigation(false);
}

ChannelTableView::~ChannelTableView() = default;

// Makes a new ChannelTable for the session's profile and reads it. The filter is kept because
// reload applies it again. The view passes itself as the writer, so the table's changes, messages
// and questions come back through write, showMessage and askYesNo.
void ChannelTableView::load(const std::function<bool(int)>& hiddenByRules)
{
    m_hiddenByRules = hiddenByRules;
    ChannelTable::Writer& writer = *this;
    m_table = std::make_unique<ChannelTable>(m_session.root(), m_session.decimalSeparator(), writer);
    try {
        // reading a channel may repair it (repeater mode on a model without), as its page does
        ProfileEditSession::EditGroup step(m_session, QString(), {ChannelsPage, 0});
        m_table->load(hiddenByRules);
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    // Done after a failed read too, so that the view matches whatever the table now holds.
    m_model->reset();
    resizeColumnsToContents();
    resizeRowsToContents();
}

// Reads the same table again and puts the selection and current cell back by row number. After a
// deletion those numbers may stand for other channels, so callers that know better select again.
void ChannelTableView::reload()
{
    const QList<int> rows = selectedRowList();
    const QModelIndex current = currentIndex();
    try {
        m_table->load(m_hiddenByRules);
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    m_model->reset();
    selectRows(rows);
    if (current.isValid() && current.row() < m_model->rowCount())
        selectionModel()->setCurrentIndex(m_model->index(current.row(), current.column()), QItemSelectionModel::NoUpdate);
}

// The reverse of Model::column: the view's column for a table column, or -1 if it is not shown or
// nothing is loaded yet.
int ChannelTableView::columnOf(int tableColumn) const { return m_table ? int(m_table->columns().indexOf(tableColumn)) : -1; }

QList<int> ChannelTableView::selectedRowList() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // Qt does not promise an order here. Callers take the first entry as the topmost row, and
    // deleteSelected walks the list backwards, so it has to be ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection in a single change and leaves the current cell alone. Rows outside the
// table are skipped, and an empty list clears the selection.
void ChannelTableView::selectRows(const QList<int>& rows)
{
    QItemSelection selection;
    for (int r : rows)
        if (r >= 0 && r < m_model->rowCount())
            selection.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QSize ChannelTableView::contentSize() const
{
    int width = 2 * frameWidth();
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += columnWidth(c);
    int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height();
    for (int r = 0; r < m_model->rowCount(); ++r)
        height += rowHeight(r);
    return {width, height};
}

// The full content if it fits the allowed width. Otherwise the width is cut and the scroll bar's
// height added, so that the bar does not cover the last row: content of 700 by 200 with a limit of
// 600 gives 600 by 200 plus the bar.
QSize ChannelTableView::sizeHint() const
{
    const QSize content = contentSize();
    if (content.width() <= m_maxWidth)
        return content;
    return {m_maxWidth, content.height() + horizontalScrollBar()->sizeHint().height()};
}

void ChannelTableView::setMaximumTableWidth(int width)
{
    // Narrower limits are raised to 300, so 120 and 250 both count as 300 and a change between
    // them does nothing.
    width = std::max(width, 300);
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    fitToContent();
}

void ChannelTableView::fitToContent()
{
    const QSize size = sizeHint();
    // The fixed size follows from the content, so this has to be called again after rows or column
    // widths change.
    setFixedSize(size);
    updateGeometry();
}

EditOutcome ChannelTableView::write(const CDataItem& item, const QString& attribute, const QVariant& value)
{
    return m_session.writeQuiet(item, attribute, value);
}

void ChannelTableView::showMessage(int number) { m_session.showMessage(number); }

bool ChannelTableView::askYesNo(int number)
{
    // Every answer other than Yes counts as no.
    return m_session.prompter().askYesNo(number, strings().Format(number)) == Prompter::Yes;
}

// Runs a change as one edit group under the given text. The group ends with the try block, before
// the table is read again. That reading also follows an exception, as some of the rows may have
// been changed by then.
template <class F>
void ChannelTableView::act(const QString& text, F&& change)
{
    try {
        ProfileEditSession::EditGroup step(m_session, text, {ChannelsPage, 0});
        change();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    afterChange();
}

void ChannelTableView::afterChange()
{
    try {
        m_table->refresh();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    // The rows are the same ones, so the cells are announced as changed without a reset and the
    // selection survives.
    m_model->changed();
    viewport()->update();
    // Tells the page that the channels changed, so that it can bring its other controls into line.
    emit channelsChanged();
}

// Takes each edit of a cell, from an editor, a check box or the keyboard, and applies it to all
// the rows it is meant for. The column comes as the view counts it. Numbers outside the table are
// ignored, as the call may arrive after the table has changed.
void ChannelTableView::choose(int row, int viewColumn, const QVariant& value)
{
    const int c = m_model->column(viewColumn);
    if (c < 0 || row < 0 || row >= m_model->rowCount())
        return;
    QList<int> rows = m_editRows;
    // Taken over and cleared, so that the rows of one edit do not carry over to the next.
    m_editRows.clear();
    // Check boxes open no editor and so leave no rows behind. Then the selection counts if the row
    // is part of it, otherwise just the row.
    if (!rows.contains(row)) {
        const QList<int> selected = selectedRowList();
        rows = selected.contains(row) ? selected : QList<int>{row};
    }
    QList<ChannelTable::Refusal> refused;
    act(m_table->heading(c), [&] { refused = m_table->choose(rows, c, row, value); });
    selectRows(rows);
    selectionModel()->setCurrentIndex(m_model->index(row, viewColumn), QItemSelectionModel::NoUpdate);
    // Comes last, so the message appears over a table that already shows the accepted values.
    showRefusals(refused);
}

void ChannelTableView::showRefusals(const QList<ChannelTable::Refusal>& refused)
{
    if (refused.isEmpty())
        return;
    // one row: the rule's own message, as its page shows it
    if (refused.size() == 1 && m_table->rowCount() > 0 && selectedRowList().size() <= 1) {
        m_session.showMessage(refused.first().reason);
        return;
    }
    // For several rows one message names each refused channel with its reason. Rows count from 0
    // here but from 1 in the text, so row 1 is reported as 2.
    QStringList lines{strings().LoadString(Msg::ChannelsNotChanged)};
    for (const ChannelTable::Refusal& r : refused)
        lines << strings().Format(Msg::ChannelNotChanged,
                                  {r.row + 1, m_table->text(r.row, ChannelTable::Name), strings().Format(r.reason)});
    m_session.prompter().showMessage(Msg::ChannelsNotChanged, lines.join(QLatin1Char('\n')), Prompter::Warning);
}

// Gives the session a new order and lets the selection follow the channels. order lists the old
// rows by new position: with {1, 0, 2} the channel from row 0 is found at position 1, so a
// selected row 0 becomes row 1.
void ChannelTableView::reorder(const QList<int>& order, const QString& text, const QList<int>& selected)
{
    if (!m_session.reorderChannels(order, text))
        return;
    QList<int> now;
    for (int r : selected)
        now << int(order.indexOf(r));
    // The model has not been told of the change yet, so the current index still holds the old row.
    // It has to be read before afterChange and selectRows.
    const int currentRow = currentIndex().isValid() ? int(order.indexOf(currentIndex().row())) : -1;
    // Without a current cell the column is -1, which is raised to 0.
    const int currentColumn = std::max(currentIndex().column(), 0);
    afterChange();
    selectRows(now);
    if (currentRow >= 0)
        selectionModel()->setCurrentIndex(m_model->index(currentRow, currentColumn), QItemSelectionModel::NoUpdate);
}

// Moves the selected rows by step, where keyPressEvent passes -1 for up and 1 for down.
void ChannelTableView::moveSelected(int step)
{
    const QList<int> rows = selectedRowList();
    if (rows.isEmpty())
        return;
    reorder(ProfileEditor::orderMovingBy(m_table->rowCount(), rows, step), strings().LoadString(Msg::MoveChannels), rows);
}

// The rows come from the drag's data, not from the selection at the moment of the drop.
void ChannelTableView::moveSelectedTo(const QList<int>& rows, int place)
{
    if (rows.isEmpty())
        return;
    reorder(ProfileEditor::orderMovingTo(m_table->rowCount(), rows, place), strings().LoadString(Msg::MoveChannels), rows);
}

void ChannelTableView::sortChannels(ProfileEditor::SortKey key)
{
    try {
        ProfileEditor editor(m_session.document());
        reorder(editor.orderSortedBy(key), strings().LoadString(Msg::SortChannels), selectedRowList());
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

void ChannelTableView::deleteSelected()
{
    QList<int> rows = selectedRowList();
    if (rows.isEmpty())
        return;
    {
        // One group around the loop, so the deletions are recorded together. It closes with its
        // block, before the table is read again.
        ProfileEditSession::EditGroup step(m_session, strings().LoadString(253), {ChannelsPage, 0});
        // from the last, so that the rows before keep their numbers; a refusal or No ends it
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (!m_session.deleteChannel(*it))
                break;
    }
    reload();
    // Selects what moved into the first gap, or the last row if the end was deleted. With five
    // rows and rows 3 and 4 deleted, three remain and row 2 is chosen. For an empty table this
    // gives -1, which selectRows skips.
    selectRows({std::min(rows.first(), m_model->rowCount() - 1)});
    emit channelsChanged();
}

void ChannelTableView::copySelected()
{
    const QList<int> rows = selectedRowList();
    if (rows.isEmpty())
        return;
    try {
        // The rows go out as tab separated text, the form that paste reads back and spreadsheets
        // accept.
        const ChannelPlan plan(m_session.root(), NominalPower::installed(m_session.installPath()));
        QGuiApplication::clipboard()->setText(ChannelPlan::text(plan.rows(rows), ChannelPlan::Tsv));
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
}

// Accepts any text that is not blank; whether it describes channels comes out when paste parses
// it.
bool ChannelTableView::canPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().trimmed().isEmpty();
}

void ChannelTableView::paste()
{
    if (!canPaste())
        return;
    const QList<int> selected = selectedRowList();
    ChannelPlan::Options options;
    options.placement = ChannelPlan::Append;
    options.first = selected.isEmpty() ? m_table->rowCount() : selected.first();
    ChannelPlan::Report report;
    try {
        const ChannelPlan::Table rows = ChannelPlan::parseText(QGuiApplication::clipboard()->text(), ChannelPlan::Tsv);
        // The import works on the document directly and not through the session, which is why its
        // outcome is handed to the session at the end.
        report = ChannelPlan::import(m_session.document(), rows, options, NominalPower::installed(m_session.installPath()));
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
        // The table is read again after a failure too, so that it shows the profile as it now is.
        reload();
        emit channelsChanged();
        return;
    }
    const QList<ChannelPlan::Note> refused = report.refusals();
    if (!refused.isEmpty()) {
        QStringList lines{strings().LoadString(Msg::ChannelsNotChanged)};
        for (const ChannelPlan::Note& note : refused)
            lines << note.text();
        m_session.prompter().showMessage(Msg::ChannelsNotChanged, lines.join(QLatin1Char('\n')), Prompter::Warning);
    }
    // the rows pasted stay selected on the page that shows the profile afresh
    QList<int> pasted;
    // Refused rows and rows without a channel are left out, so the selection shows exactly what
    // the paste placed.
    for (const ChannelPlan::RowResult& row : report.rows)
        if (row.channel >= 0 && row.status != ChannelPlan::RowResult::Refused)
            pasted << row.channel;
    reload();
    selectRows(pasted);
    // the page is made again by this: nothing of it is used after
    m_session.recordApplied(report.outcome, strings().LoadString(256), {ChannelsPage, 0});
}

// Opens the current cell as the Enter key does: a check box is switched over at once, any other
// cell gets its editor. A cell that may not be edited lacks both flags, and Qt then opens nothing.
void ChannelTableView::editCurrent()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || state() == EditingState)
        return;
    if (m_model->flags(index) & Qt::ItemIsUserCheckable)
        choose(index.row(), index.column(), m_table->choice(index.row(), m_model->column(index.column())) != 1);
    else
        edit(index, EditKeyPressed, nullptr);
}

void ChannelTableView::keyPressEvent(QKeyEvent* event)
{
    // Alt has to be the single modifier, so Alt with Shift and an arrow is left to the base class.
    const bool alt = event->modifiers() == Qt::AltModifier;
    if (alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveSelected(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        deleteSelected();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelected();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Return is the main key and Enter the one on the number pad. While an editor is open both are
    // left to the base class.
    if (state() != EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        editCurrent();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace kivo
