#pragma once

#include <QMarginsF>
#include <QString>
#include <QStringList>

namespace kivo {

class Hive;

// The printing margins of the report viewer, string values in inches in the user hive. The
// viewer sets the report's margins while it is open and puts the user's back when it closes.
class PageMargins {
public:
    static QString pageSetupKey(); // application key + "\PageSetup"
    static const QStringList& valueNames(); // "margin_left", "margin_right", "margin_top", "margin_bottom"
    static const QStringList& reportValues(); // "0.23667", "0.23667", "0.16667", "0.16667"

    // Creates the key if needed, remembers the four current strings ("" for an absent value) and
    // writes the report's; returns what it remembered.
    static QStringList setReportMargins(Hive& user);
    // Writes the remembered strings back as string values.
    static void restore(Hive& user, const QStringList& remembered);

    // The margins printing uses, in inches: the four values, each one that is absent or no
    // usable length replaced by the report's.
    static QMarginsF current(const Hive& user);
    static QMarginsF reportMargins();
    // Page Setup's choice, written as the four string values.
    static void store(Hive& user, const QMarginsF& inches);
};

} // namespace kivo
