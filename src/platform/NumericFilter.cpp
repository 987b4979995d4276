#include "platform/NumericFilter.h"

#include <algorithm>

namespace kivo {

namespace {

bool validDigit(QChar c, int mode)
{
    const char16_t u = c.unicode();
    switch (mode) {
    case 0: return u == u'0' || u == u'1';
    case 1: return u >= u'0' && u <= u'7';
    case 2: return u >= u'0' && u <= u'9';
    case 3: return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    default: return false;
    }
}

// Position of the first character to remove, or -1.
qsizetype firstCondemned(const QString& text, const QString& separator, bool allowSeparator, int mode)
{
    const qsizetype separatorAt = text.indexOf(separator);
    const QChar first = separator.at(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool valid = validDigit(c, mode);
        if (!allowSeparator) {
            if (!valid)
                return i;
        } else if (c == first ? i > separatorAt : !valid) {
            return i;
        }
    }
    return -1;
}

} // namespace

NumericFilter::Result NumericFilter::apply(const QString& text, int /*selectionStart*/, int selectionEnd,
                                           const QString& separator, bool allowSeparator, int digitMode)
{
    const QString sep = separator.isEmpty() ? QStringLiteral(".") : separator;
    Result r;
    r.text = text;
    // One removal per scan, as the field would see it typed.
    for (qsizetype at; (at = firstCondemned(r.text, sep, allowSeparator, digitMode)) >= 0;)
        r.text.remove(at, 1);
    r.changed = r.text.size() < text.size();
    // The old selection end may lie beyond the shortened text (a paste); the caret stays inside it.
    r.caret = r.changed ? std::clamp(selectionEnd - 1, 0, int(r.text.size())) : selectionEnd;
    return r;
}

} // namespace kivo
