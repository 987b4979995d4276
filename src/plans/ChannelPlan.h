#pragma once

#include "plans/NominalPower.h"
#include "profile/CDataItem.h"
#include "profile/EditOutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class CKivoCPSDoc;

// Channel plans in the generic CSV of radio programming tools (21 columns, Location to DVCODE),
// and the same columns as tab-separated text for the clipboard. Reading is tolerant (a BOM, "#"
// comment lines, quoted fields, CR LF, column names in any case and order, frequencies with units);
// writing is exact (UTF-8 without BOM, the header, a decimal point, one row per channel in use).
//
// A plan goes into a profile only through the one edit call, row by row, so each row meets the
// rules a page meets; a row the profile cannot take is refused alone ("line N: column: reason")
// and leaves nothing behind, and the whole import is one batch, one undo step:
//
//   const ChannelPlan::Table table = ChannelPlan::parse(bytes);
//   const ChannelPlan::Report report = ChannelPlan::import(doc, table, {}, power);
//   for (const ChannelPlan::Note& n : report.refusals()) std::cerr << n.text();
//   if (report.outcome.accepted()) undoStack.push(report.outcome);
//
//   QByteArray csv = ChannelPlan::write(ChannelPlan(doc.RootItem(), power).rows());
//   QString tsv = ChannelPlan::text(ChannelPlan(root, power).rows({2, 3}), ChannelPlan::Tsv);
//
// Models whose channels transmit on their receive frequency and code take only rows with one
// frequency and one code both ways; the repeater model takes separate receive and transmit sides.
class ChannelPlan {
public:
    enum Column {
        Location, Name, Frequency, Duplex, Offset, Tone, RToneFreq, CToneFreq, DtcsCode, DtcsPolarity,
        RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment, UrCall, Rpt1Call, Rpt2Call, DvCode,
        ColumnCount
    };
    enum Format { Csv, Tsv };
    // Where rows go: each at its Location (the default), after the last channel in use, or in
    // place of all channels (channels no row takes are deleted).
    enum Placement { AtLocation, Append, Replace };

    // The header names, in column order.
    static const QStringList& columnNames();

    // One row: its cells in column order (missing columns empty) and the line it starts on.
    struct Row {
        int line = 0;
        QStringList cells;
        QString cell(Column c) const { return cells.value(c); }
    };
    // A refusal or a warning: "line N: column: reason" (line 0 and no column: the whole file).
    struct Note {
        int line = 0;
        QString column;
        QString reason;
        QString text() const;
    };
    struct Table {
        QList<Row> rows;
        QList<Note> refusals; // lines that are no row, or the file's header
    };

    // Text of either format: UTF-8 with or without BOM. A TSV without header (pasted cells) is read
    // in column order; a CSV needs its header.
    static Table parse(const QByteArray& bytes, Format format = Csv);
    // The bytes of a plan file: a regular file of at most 16 MB; false with the reason otherwise.
    static bool readFile(const QString& path, QByteArray& bytes, QString* reason);
    static Table parseText(const QString& text, Format format = Csv);
    // The header and the rows; CSV with CR LF line ends and fields quoted where they must be, TSV
    // with LF and no quoting (a tab or line break in a cell becomes a blank).
    static QString text(const QList<Row>& rows, Format format = Csv, bool header = true);
    static QByteArray write(const QList<Row>& rows, Format format = Csv) { return text(rows, format).toUtf8(); }

    // Export: the profile's channels as rows.
    ChannelPlan(CDataItem root, NominalPower power);
    // The given channels (indices from 0; all channels in use when empty), in channel order.
    QList<Row> rows(const QList<int>& channels = {}) const;

    // Import.
    struct Options {
        Placement placement = AtLocation;
        // From 0: row i goes to channel first + i whatever its Location (a paste into the
        // channel table); -1 for the mode alone.
        int first = -1;
    };
    struct RowResult {
        enum Status { Added, Changed, Unchanged, Refused };
        int line = 0;
        int channel = -1; // index from 0, -1 when refused
        Status status = Refused;
        Row before;       // the channel's row before the import (empty cells for a new one)
        Row after;        // as the import left it
        QList<Note> notes; // a refusal (first) or warnings
    };
    struct Report {
        QList<RowResult> rows;     // in file order
        QList<Row> removed;        // channels a replace deleted, as they were
        QList<Note> fileRefusals;  // from the table
        EditOutcome outcome;       // the whole import: Accepted, or Unchanged
        int taken() const;
        int refused() const;       // rows and file lines refused
        // One line per refused row or line, then one per warning.
        QList<Note> refusals() const;
        QList<Note> warnings() const;
        // "N of M rows imported, K refused."
        QString summary() const;
    };
    // Runs the rows through the one edit call (ProfileEditor) as one batch; report.outcome undoes
    // and redoes it whole. The only question it answers Yes is deleting a preset channel in a
    // replace; every other question of the rules is answered No. Raises CKivoCPSException as the
    // data items do; the profile is then as far as the import got.
    static Report import(CKivoCPSDoc& doc, const Table& table, const Options& options, const NominalPower& power);

private:
    CDataItem m_root;
    NominalPower m_power;
};

} // namespace kivo
