#pragma once

#include "profile/ChannelEditor.h"
#include "profile/EditOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace kivo {

// Every channel in use as one row of the channel page: the columns that page shows for this
// model (its visibility rules, one receive/transmit column without repeater, the limit flags),
// headed by its labels, each cell with the page's text and choices, and a choice made on one row
// or on many through the page's rules (one ChannelEditor per row). The Channels page shows it;
// a choice on several rows goes through the rules row by row, and the rows refused come back with
// their reasons while the others change.
//
//   ChannelTable table(root, ".", writer);
//   table.load([&](int control) { return hiddenByRules(control); });
//   for (int c : table.columns()) header << table.heading(c);
//   const auto refused = table.choose(selectedRows, ChannelTable::RxCode, currentRow, codeIndex);
//
// The writer writes under the rules (ProfileEditor::setAttribute) and keeps what it wrote for
// undo; the caller makes a choice one undo step. Raises CKivoCPSException when the profile cannot
// be read.
class ChannelTable {
public:
    // Columns by the channel page's control they stand for; Number and InScanList have none there.
    enum Column : int {
        Number = 0,
        Name = ChannelEditor::Name,
        RxFrequency = ChannelEditor::RxFrequency,
        TxFrequency = ChannelEditor::TxFrequency,
        RxBandwidth = ChannelEditor::RxBandwidth,
        TxBandwidth = ChannelEditor::TxBandwidth,
        RxPower = ChannelEditor::RxPower,
        TxPower = ChannelEditor::TxPower,
        RxCode = ChannelEditor::RxCode,
        TxCode = ChannelEditor::TxCode,
        Scramble = ChannelEditor::Scramble,
        Repeater = ChannelEditor::Repeater,
        TalkaroundScan = ChannelEditor::TalkaroundScan,
        AutoScan = ChannelEditor::AutoScan,
        InScanList = 1048, // the scan list page's member list
        Disabled = ChannelEditor::Disable,
    };
    enum class Kind { Fixed, Text, List, Check };

    class Writer {
    public:
        virtual ~Writer() = default;
        // One attribute under the rules; a refusal is not shown (the table lists it).
        virtual EditOutcome write(const CDataItem& item, const QString& attribute, const QVariant& value) = 0;
        virtual void showMessage(int number) = 0;
        virtual bool askYesNo(int number) = 0;
    };

    struct Refusal {
        int row;
        int reason; // a message number, never 0
    };

    ChannelTable(CDataItem root, QString decimalSeparator, Writer& writer);
    ~ChannelTable();

    // Reads every channel in use; hiddenByRules tells which channel page controls the visibility
    // rules hide for this model. Again after rows were added, deleted or reordered.
    void load(const std::function<bool(int control)>& hiddenByRules);
    // Reads the values of every row again (after a change made elsewhere).
    void refresh();

    int rowCount() const { return int(m_rows.size()); }
    const QList<int>& columns() const { return m_columns; }
    // The channel page's label (with its side where the page has two columns), in one line.
    QString heading(int column) const;
    // The side's heading and the label apart, for a heading in two lines; the side empty for none.
    QPair<QString, QString> headingParts(int column) const;
    Kind kind(int column) const;

    // The texts a list cell offers (the row's frequency entries, bandwidths, codes...).
    QStringList choices(int row, int column) const;
    // The selected choice of a list cell, the state of a check cell (0 or 1); -1 for none.
    int choice(int row, int column) const;
    // What a cell shows: the number, the name, the list's text; empty for a check cell.
    QString text(int row, int column) const;
    bool isEditable(int row, int column) const;
    // A cell in words for accessibility: its heading, the channel and its value.
    QString accessibleText(int row, int column) const;
    bool isDisabled(int row) const;

    // The choice made on the cell (row, column): a list entry of that row, a check state, or a
    // name, made on every row of rows the same way (the same frequency entry, code, state or name).
    // The rows the rules refuse, with their reasons; a row that cannot take the choice (its list
    // lacks the entry, its cell is not editable) is refused too. Each rule's question is asked once
    // and each message shown once.
    QList<Refusal> choose(const QList<int>& rows, int column, int sourceRow, const QVariant& choice);

private:
    class Frontend;

    QString checkText(bool on) const;
    void readScanList();
    CDataItem channel(int row) const;

    CDataItem m_root;
    QString m_separator;
    Writer& m_writer;
    std::unique_ptr<Frontend> m_frontend;
    std::vector<std::unique_ptr<ChannelEditor>> m_rows;
    QList<int> m_columns;
    QList<bool> m_inScanList;
    bool m_scanList = false;
    bool m_oneColumn = false;
};

} // namespace kivo
