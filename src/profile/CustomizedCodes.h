#pragma once

#include "platform/NumericFilter.h"

#include <QList>
#include <QString>
#include <optional>

namespace kivo {

// The six customized PL tones (codes 124 to 129, stored in tenths of a hertz and typed in hertz
// with one decimal) or the six customized DPL codes (214 to 219, typed as three octal digits),
// attributes "PLcode" and the code of the profile's setting element.
class CustomizedCodes {
public:
    enum Kind { PL, DPL };
    struct Field {
        int labelId;
        int editId;
        int caption; // string number
        int code;
    };

    CustomizedCodes(Kind kind, QString decimalSeparator);

    Kind kind() const { return m_kind; }
    int titleId() const;
    int titleCaption() const;
    const QList<Field>& fields() const;
    static QString attribute(const Field& field);
    int maxLength() const { return m_kind == PL ? 5 : 3; }
    // The message of a field that could not be committed.
    int invalidMessage() const { return m_kind == PL ? 478 : 526; }

    // A stored value as the field shows it: 1000 is "100.0" (with the language's separator), 19 is "023".
    QString text(qlonglong stored) const;
    // What typing leaves in the field: digits (octal for DPL) and, for PL, one separator.
    NumericFilter::Result filter(const QString& text, int selectionStart, int selectionEnd) const;
    // The value a field's text stores: PL tenths of a hertz, truncated (an empty field is 0); DPL
    // the octal number, none for an empty field.
    std::optional<qlonglong> value(const QString& text) const;

private:
    Kind m_kind;
    QString m_separator;
};

} // namespace kivo
