/*
 * Converts customized code values between their stored integers and the text of the edit fields,
 * and supplies the control and string numbers of those fields. The kind set at construction
 * selects the PL or DPL branch. value() first passes its input through filter(), so it converts
 * what typing would have left, and returns a number in the form text() expects.
 */
#include "profile/CustomizedCodes.h"

namespace kivo {

// text() and value() use the first character of the separator, so it must not be empty.
CustomizedCodes::CustomizedCodes(Kind kind, QString decimalSeparator)
    : m_kind(kind), m_separator(decimalSeparator.isEmpty() ? QStringLiteral(".") : std::move(decimalSeparator))
{
}

int CustomizedCodes::titleId() const { return m_kind == PL ? 1077 : 1090; }

int CustomizedCodes::titleCaption() const { return m_kind == PL ? 471 : 525; }

const QList<CustomizedCodes::Field>& CustomizedCodes::fields() const
{
    static const QList<Field> pl = {{1078, 1084, 472, 124}, {1079, 1085, 473, 125}, {1080, 1086, 474, 126},
                                    {1081, 1087, 475, 127}, {1082, 1088, 476, 128}, {1083, 1089, 477, 129}};
    static const QList<Field> dpl = {{1091, 1092, 518, 214}, {1093, 1094, 519, 215}, {1095, 1096, 520, 216},
                                     {1097, 1098, 521, 217}, {1099, 1100, 522, 218}, {1101, 1102, 523, 219}};
    return m_kind == PL ? pl : dpl;
}

QString CustomizedCodes::attribute(const Field& field) { return QStringLiteral("PLcode%1").arg(field.code); }

QString CustomizedCodes::text(qlonglong stored) const
{
    if (m_kind == DPL)
        return QStringLiteral("%1").arg(stored, 3, 8, QLatin1Char('0'));
    // tenths as digits, so that no binary fraction shows
    const qlonglong magnitude = stored < 0 ? -stored : stored;
    // The sign is written separately because the division loses it for small values: -5 gives
    // "-0.5", and 1035 gives "103.5".
    return QStringLiteral("%1%2%3%4")
        .arg(stored < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10)
        .arg(m_separator.at(0))
        .arg(magnitude % 10);
}

NumericFilter::Result CustomizedCodes::filter(const QString& text, int selectionStart, int selectionEnd) const
{
    return m_kind == PL ? NumericFilter::apply(text, selectionStart, selectionEnd, m_separator, true, 2)
                        : NumericFilter::apply(text, selectionStart, selectionEnd, m_separator, false, 1);
}

std::optional<qlonglong> CustomizedCodes::value(const QString& typed) const
{
    const QString text = filter(typed, 0, 0).text;
    if (m_kind == DPL) {
        // Without this test an empty field would convert to 0, just like a typed "000".
        if (text.isEmpty())
            return std::nullopt;
        return text.toLongLong(nullptr, 8);
    }
    // the whole hertz and the first decimal as digits; further decimals are cut off
    const qsizetype at = text.indexOf(m_separator.at(0));
    const QString whole = at < 0 ? text : text.left(at);
    const QString decimals = at < 0 ? QString() : text.mid(at + 1);
    // Either part may be missing: ".5" gives 5, "103" gives 1030 and "103.56" gives 1035.
    const qlonglong hertz = whole.isEmpty() ? 0 : whole.toLongLong();
    const qlonglong tenth = decimals.isEmpty() ? 0 : decimals.at(0).digitValue();
    return hertz * 10 + tenth;
}

} // namespace kivo
