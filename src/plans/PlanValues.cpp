/*
 * Converts between the text of plan cells and the whole numbers a profile stores: hertz, tenths of
 * a hertz, DTCS codes and code numbers. Decimal cells go through scaled, which works on digits
 * rather than floating point, so a frequency matches its table entry exactly. Text that does not
 * parse gives no value and the caller decides what to say. squelchOf and standardCode translate
 * between a code number and its squelch by the names CodeLabel gives.
 */
#include "plans/PlanValues.h"

#include <QRegularExpression>

namespace kivo {

namespace {

// The characters of a channel name, as the rule script's SetChannelName takes them.
const QString kNameCharacters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bcdghlioru*{}?&%.+/\\-' ");
constexpr int kNameLength = 8;

// A decimal number "123.4567" as its value times 10^decimals, exactly; none with more decimals
// that are not zeros. A decimal comma is taken where there is no point (semicolon files).
std::optional<qint64> scaled(QString t, int decimals)
{
    t = t.trimmed();
    // "1,5" reads as 1.5, but in "1,234.5" the comma stays and the pattern refuses it.
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    static const QRegularExpression number(QStringLiteral("^\\+?([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    // Twelve whole digits times a million stay below the limit of qint64. A lone point has no
    // digits and is refused.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()) || m.captured(1).size() > 12)
        return std::nullopt;
    QString fraction = m.captured(2);
    // With 6 decimals "446.0062500" loses one zero and gives 446006250; a seventh digit other than
    // zero is refused, not rounded.
    while (fraction.size() > decimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > decimals)
        return std::nullopt;
    fraction = fraction.leftJustified(decimals, u'0');
    qint64 value = m.captured(1).toLongLong();
    for (int i = 0; i < decimals; ++i)
        value *= 10;
    return value + (decimals ? fraction.toLongLong() : 0);
}

QString withoutSuffix(const QString& text, const QString& suffix, bool* had)
{
    const QString t = text.trimmed();
    *had = t.endsWith(suffix, Qt::CaseInsensitive);
    return *had ? t.chopped(suffix.size()) : t;
}

} // namespace

std::optional<qint64> PlanValues::hertz(const QString& text)
{
    bool had = false;
    QString t = withoutSuffix(text, QStringLiteral("MHz"), &had);
    // A bare number is taken as MHz. "446006.25 kHz" and "446.00625" both give 446006250.
    if (!had) {
        t = withoutSuffix(text, QStringLiteral("kHz"), &had);
        if (had)
            return scaled(t, 3);
    }
    return scaled(t, 6);
}

QString PlanValues::mhz(qint64 hertz)
{
    // The padding to six digits keeps the zeros after the point: 446006250 becomes 446.006250.
    return QStringLiteral("%1.%2").arg(hertz / 1000000).arg(hertz % 1000000, 6, 10, QLatin1Char('0'));
}

std::optional<int> PlanValues::tenths(const QString& text)
{
    bool had = false;
    const std::optional<qint64> v = scaled(withoutSuffix(text, QStringLiteral("Hz"), &had), 1);
    // The bound, 10000 Hz, keeps the value well within int.
    return v && *v < 100000 ? std::optional<int>(int(*v)) : std::nullopt;
}

QString PlanValues::toneText(int tenths) { return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10); }

std::optional<int> PlanValues::octal(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-7]{1,3}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    // The digits are octal, so "023" gives 19, and octalText turns 19 back into 023.
    return t.toInt(nullptr, 8);
}

QString PlanValues::octalText(int value) { return QStringLiteral("%1").arg(value, 3, 8, QLatin1Char('0')); }

std::optional<double> PlanValues::watts(const QString& text, double low, double high)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("low"), Qt::CaseInsensitive) == 0)
        return low;
    if (t.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0)
        return high;
    bool had = false;
    // Read as milliwatts: "2.5W" gives 2500 and then 2.5. The unit may be missing.
    const std::optional<qint64> milli = scaled(withoutSuffix(t, QStringLiteral("W"), &had), 3);
    return milli ? std::optional<double>(double(*milli) / 1000.0) : std::nullopt;
}

PlanValues::Squelch PlanValues::squelchOf(int code, const CodeLabel::SettingReader& readSetting)
{
    const QString name = CodeLabel::name(code);
    Squelch s;
    if (code == 0)
        return s;
    if (name.startsWith(QLatin1String("CDPL"))) {
        s.kind = Squelch::Dtcs;
        // The number of a customized code is in the settings; without a reader the kind is still
        // known and the value is 0.
        s.value = readSetting ? int(readSetting(QStringLiteral("PLcode%1").arg(code))) : 0;
    } else if (name.startsWith(QLatin1String("CPL"))) {
        s.kind = Squelch::Tone;
        s.value = readSetting ? int(readSetting(QStringLiteral("PLcode%1").arg(code))) : 0;
    } else if (name.startsWith(u'D') && name.size() == 5) {
        s.kind = Squelch::Dtcs;
        s.value = name.mid(1, 3).toInt(nullptr, 8);
        s.inverted = name.endsWith(u'I');
    } else if (const std::optional<int> t = tenths(name)) {
        s.kind = Squelch::Tone;
        s.value = *t;
    }
    return s;
}

std::optional<int> PlanValues::standardCode(const Squelch& squelch)
{
    if (squelch.kind == Squelch::None)
        return 0;
    const QString wanted = squelch.kind == Squelch::Tone
                               ? QString()
                               : u'D' + octalText(squelch.value) + (squelch.inverted ? u'I' : u'N');
    for (int code = 1; code < CodeLabel::TableSize + 90; ++code) {
        const QString name = CodeLabel::name(code);
        if (name.startsWith(QLatin1String("C")))
            continue; // the customized ones are not standard
        // Tones are compared as numbers, so the way a name writes its decimals does not matter.
        // DTCS codes are compared by the full name, polarity included.
        if (squelch.kind == Squelch::Dtcs ? name == wanted : tenths(name) == squelch.value && !name.startsWith(u'D'))
            return code;
    }
    return std::nullopt;
}

QString PlanValues::radioName(const QString& text)
{
    const QString trimmed = text.simplified();
    bool fits = true;
    // One character that does not fit sends the whole name to upper case: "Bldg 4" stays as it is,
    // while "Repeater One" ends as REPEATER.
    for (const QChar c : trimmed)
        fits = fits && kNameCharacters.contains(c);
    QString name;
    if (fits) {
        name = trimmed;
    } else {
        // Decomposing splits an accented letter into letter and mark, and the mark is then
        // dropped: "Café" gives CAFE.
        for (const QChar c : trimmed.normalized(QString::NormalizationForm_D).toUpper())
            if (kNameCharacters.contains(c))
                name += c;
        name = name.simplified();
    }
    // The cut can leave a blank at the end, as in "CHANNEL 12", so the result is trimmed again.
    return name.left(kNameLength).trimmed();
}

} // namespace kivo
