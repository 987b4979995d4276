#pragma once

#include "profile/ChannelTable.h"
#include "profile/ProfileEditor.h"

#include <QTableView>
#include <functional>
#include <memory>

namespace kivo {

class ProfileEditSession;

// The Channels page's table of every channel in use: the channel page's columns and choices, a
// cell edited in place (a list, a name, a check box) through the page's rules, the same choice on
// every selected row as one undo step with the refused rows listed, rows moved (Alt+Up/Down, drag
// and drop) and sorted, Delete with the tree's checks. After each change the tree shows the
// channels afresh.
class ChannelTableView : public QTableView, private ChannelTable::Writer {
    Q_OBJECT
public:
    enum { Id = 2416 };

    explicit ChannelTableView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~ChannelTableView() override;

    // Reads the channels; hiddenByRules: the channel page's controls its visibility rules hide.
    void load(const std::function<bool(int control)>& hiddenByRules);
    // Reads the channels again after a change made elsewhere (a rename in the tree).
    void reload();

    const ChannelTable& table() const { return *m_table; }
    // The view column of a table column, -1 when this model has none.
    int columnOf(int tableColumn) const;
    QList<int> selectedRowList() const;
    void selectRows(const QList<int>& rows);

    // The user's choice on a cell, made on every selected row when the cell's row is selected
    // (a list entry, a check state or a name).
    void choose(int row, int viewColumn, const QVariant& value);
    void moveSelected(int step);
    void sortChannels(ProfileEditor::SortKey key);
    void deleteSelected();
    // The selected rows to the clipboard as tab-separated text with the channel plan's columns and
    // its header line, as a spreadsheet program takes them.
    void copySelected();
    // Such text (from a spreadsheet program or another profile) into the selected rows, from the
    // first selected, or after the last channel without a selection; each row through the rules,
    // the refused ones listed, the whole one undo step.
    void paste();
    bool canPaste() const;
    // Edits the current cell in place (Enter, F2, Edit > Rename); a check box changes its state.
    void editCurrent();
    // The selected rows as a drop puts them: before row place (rowCount: after the last).
    void moveSelectedTo(const QList<int>& rows, int place);

    // The width and height that show every row and column without scrolling.
    QSize contentSize() const;
    // Every row, and every column up to the width the page gives it (setMaximumTableWidth); wider
    // tables scroll sideways.
    QSize sizeHint() const override;
    void setMaximumTableWidth(int width);
    void fitToContent();

signals:
    // The profile's channels changed through the table (the tree and the page follow).
    void channelsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    EditOutcome write(const CDataItem& item, const QString& attribute, const QVariant& value) override;
    void showMessage(int number) override;
    bool askYesNo(int number) override;

    // Runs a change as one undo step, then shows the table and the tree afresh.
    template <class F>
    void act(const QString& text, F&& change);
    void reorder(const QList<int>& order, const QString& text, const QList<int>& selected);
    void showRefusals(const QList<ChannelTable::Refusal>& refused);
    void afterChange();

    ProfileEditSession& m_session;
    std::unique_ptr<ChannelTable> m_table;
    Model* m_model;
    std::function<bool(int)> m_hiddenByRules;
    QList<int> m_editRows; // the rows an open editor's choice goes to
    int m_maxWidth = 800;
};

} // namespace kivo
