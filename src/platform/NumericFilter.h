#pragma once

#include <QString>

namespace kivo {

// The input filter of the number fields: drops the characters that the digit mode does not allow
// (0 binary, 1 octal, 2 decimal, 3 hexadecimal; any other mode allows none) and, with
// allowSeparator, every decimal separator but the first. A pure function of the field's text and
// selection, so any text widget can apply its result.
struct NumericFilter {
    struct Result {
        QString text;  // the filtered text
        int caret = 0; // where the caret goes when changed: one before the old selection end
        bool changed = false; // false: leave the field untouched
    };

    static Result apply(const QString& text, int selectionStart, int selectionEnd, const QString& separator,
                        bool allowSeparator, int digitMode);
};

} // namespace kivo
