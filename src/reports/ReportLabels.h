#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace kivo {

class StringTable;

// The label keys ("$#...") that the report templates put into their output and the texts that
// replace them, in the order they must be replaced: a key that begins another comes after it.
class ReportLabels {
public:
    using Table = QList<std::pair<QString, QString>>; // key, replacement

    static Table Detailed(const StringTable& strings, const QString& decimalSeparator);
    static Table Handout(const StringTable& strings);

    // Replaces every key of the table everywhere in text, in table order.
    static void Apply(QString& text, const Table& table);
};

} // namespace kivo
