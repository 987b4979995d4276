#pragma once

#include <QString>

namespace kivo {

class StringTable;

// The names of the two report files. Localised names are used only where they survive the
// conversion to the system's 8-bit code page (e-mail attachments are named in it).
class ReportFileNames {
public:
    static bool localisedNamesAllowed(const QString& languageKey, int systemCodePage);

    // "Detailed Report.htm" and "Customer Handout.htm", or their translations with every
    // \ / : * ? " < > | turned into a space.
    static QString detailed(const QString& languageKey, int systemCodePage, const StringTable& strings);
    static QString handout(const QString& languageKey, int systemCodePage, const StringTable& strings);
};

} // namespace kivo
