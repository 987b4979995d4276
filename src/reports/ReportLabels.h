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

    static Table detailed(const StringTable& strings, const QString& decimalSeparator);
    static Table handout(const StringTable& strings);

    // Replaces every key of the table everywhere in text, in table order.
    static void apply(QString& text, const Table& table);
};

} // namespace kivo
