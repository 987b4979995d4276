/*
 * Turns PL/DPL code numbers into display text and short names, and reads short names back into
 * numbers. The number space is split into ranges (a built-in table, customized tones, inverted DPL
 * codes, customized DPL codes), and text and name test a code against them in turn. The table
 * keeps plain labels with a decimal point; words and separator are replaced only while text builds
 * its result, so name and fromName can cut labels at fixed lengths. Customized values come through
 * a SettingReader, which may be empty.
 */
#include "profile/CodeLabel.h"

#include "platform/StringTable.h"
#include "profile/CDataItem.h"
#include "xml/XmlNode.h"

#include <array>

namespace kivo {

namespace {

enum { MsgNoCode = 435, MsgCustomizedPl = 471, MsgDpl = 479, MsgInvertedDpl = 480, MsgHz = 482,
       MsgCustomizedDpl = 525 };

// Indexed by code number.
constexpr std::array<const char16_t*, CodeLabel::TableSize> kLabels = {
    u"Disabled",
    u"67.0 Hz", u"71.9 Hz", u"74.4 Hz", u"77.0 Hz", u"79.7 Hz", u"82.5 Hz", u"85.4 Hz", u"88.5 Hz",
    u"91.5 Hz", u"94.8 Hz", u"97.4 Hz", u"100.0 Hz", u"103.5 Hz", u"107.2 Hz", u"110.9 Hz", u"114.8 Hz",
    u"118.8 Hz", u"123.0 Hz", u"127.3 Hz", u"131.8 Hz", u"136.5 Hz", u"141.3 Hz", u"146.2 Hz", u"151.4 Hz",
    u"156.7 Hz", u"162.2 Hz", u"167.9 Hz", u"173.8 Hz", u"179.9 Hz", u"186.2 Hz", u"192.8 Hz", u"203.5 Hz",
    u"210.7 Hz", u"218.1 Hz", u"225.7 Hz", u"233.6 Hz", u"241.8 Hz", u"250.3 Hz",
    u"DPL 023", u"DPL 025", u"DPL 026", u"DPL 031", u"DPL 032", u"DPL 043", u"DPL 047", u"DPL 051",
    u"DPL 054", u"DPL 065", u"DPL 071", u"DPL 072", u"DPL 073", u"DPL 074", u"DPL 114", u"DPL 115",
    u"DPL 116", u"DPL 125", u"DPL 131", u"DPL 132", u"DPL 134", u"DPL 143", u"DPL 152", u"DPL 155",
    u"DPL 156", u"DPL 162", u"DPL 165", u"DPL 172", u"DPL 174", u"DPL 205", u"DPL 223", u"DPL 226",
    u"DPL 243", u"DPL 244", u"DPL 245", u"DPL 251", u"DPL 261", u"DPL 263", u"DPL 265", u"DPL 271",
    u"DPL 306", u"DPL 311", u"DPL 315", u"DPL 331", u"DPL 343", u"DPL 346", u"DPL 351", u"DPL 364",
    u"DPL 365", u"DPL 371", u"DPL 411", u"DPL 412", u"DPL 413", u"DPL 423", u"DPL 431", u"DPL 432",
    u"DPL 445", u"DPL 464", u"DPL 465", u"DPL 466", u"DPL 503", u"DPL 506", u"DPL 516", u"DPL 532",
    u"DPL 546", u"DPL 565", u"DPL 606", u"DPL 612", u"DPL 624", u"DPL 627", u"DPL 631", u"DPL 632",
    u"DPL 654", u"DPL 662", u"DPL 664", u"DPL 703", u"DPL 712", u"DPL 723", u"DPL 731", u"DPL 732",
    u"DPL 734", u"DPL 743", u"DPL 754",
    u"69.30 Hz", u"DPL 645",
};

// The ranges follow the table without a gap: 0 to 123 built in, then 124 to 129, 130 to 213 and
// 214 to 219. text, name and fromName all depend on these bounds.
constexpr int kFirstCustomizedPl = 124, kLastCustomizedPl = 129;
constexpr int kFirstInverted = 130, kLastInverted = 213;
constexpr int kFirstCustomizedDpl = 214;
// 130 - 91 is 39 (DPL 023) and 212 - 91 is 121 (DPL 754). For 213 the subtraction would give 122,
// which is the tone 69.30 Hz, hence the exception.
constexpr int kInvertedOffset = 91;   // inverted code c is the inverted form of c - 91 ...
constexpr int kInverted645 = 213;     // ... except this one, which inverts code 123
constexpr int kDpl645 = 123;

QString customizedAttribute(int code) { return QStringLiteral("PLcode%1").arg(code); }

} // namespace

// The code is the index, so entries must keep their places. The array is sized by TableSize: with
// an entry left out it would still compile, with a null pointer at the end.
QString CodeLabel::tableLabel(int code)
{
    return code >= 0 && code < TableSize ? QString::fromUtf16(kLabels[code]) : QString();
}

QString CodeLabel::text(int code, const SettingReader& readSetting, const QString& decimalSeparator)
{
    return text(code, readSetting, decimalSeparator, StringTable::Process());
}

QString CodeLabel::text(int code, const SettingReader& readSetting, const QString& decimalSeparator,
                        const StringTable& strings)
{
    // Code 0 is answered before the table is consulted, so its text has no number in front.
    if (code == 0)
        return strings.LoadString(MsgNoCode);
    if (code > 0 && code < TableSize) {
        QString label = tableLabel(code);
        // The separator is replaced while the label holds table text only, so a point inside a
        // translated unit stays. With a comma, code 12 becomes "12 - 100,0" and the unit.
        label.replace(u'.', decimalSeparator);
        label.replace(QStringLiteral("DPL"), strings.LoadString(MsgDpl));
        label.replace(QStringLiteral("Hz"), strings.LoadString(MsgHz));
        return StringTable::FormatText(QStringLiteral("%d - %s"), {code, label});
    }
    if (code >= kFirstCustomizedPl && code <= kLastCustomizedPl) {
        // The setting holds tenths of a hertz: 1000 gives "100.0". Without a reader the tone shows
        // as 0.0.
        const qlonglong tenths = readSetting ? readSetting(customizedAttribute(code)) : 0;
        QString tone = QStringLiteral("%1 ").arg(double(tenths) * 0.1, 0, 'f', 1);
        tone.replace(u'.', decimalSeparator);
        tone += strings.LoadString(MsgHz);
        return StringTable::FormatText(QStringLiteral("%d - %s (%s)"), {code, strings.LoadString(MsgCustomizedPl), tone});
    }
    if (code >= kFirstInverted && code <= kLastInverted) {
        // The number shown last is the code of the normal form, not its DPL digits: 130 shows 39.
        const int normal = code == kInverted645 ? kDpl645 : code - kInvertedOffset;
        return StringTable::FormatText(QStringLiteral("%d - %s %d"), {code, strings.LoadString(MsgInvertedDpl), normal});
    }
    if (code >= kFirstCustomizedDpl && code <= HighestCode) {
        const qlonglong value = readSetting ? readSetting(customizedAttribute(code)) : 0;
        // At least three octal digits, padded with zeros: a stored 19 shows as "023".
        const QString octal = QStringLiteral("%1").arg(qulonglong(value), 3, 8, QLatin1Char('0'));
        return StringTable::FormatText(QStringLiteral("%d - %s (%s)"), {code, strings.LoadString(MsgCustomizedDpl), octal});
    }
    return QString::number(code);
}

namespace {

// Drops the four characters "DPL " and leaves the digits, so code must be one that isDpl accepts.
QString dplDigits(int code) { return CodeLabel::tableLabel(code).mid(4); }

// The standard tones: codes 1 to 38 and 122.
bool isTone(int code) { return (code >= 1 && code <= 38) || code == 122; }
// 123 is named apart because the tone 122 separates it from the run of DPL codes.
bool isDpl(int code) { return (code >= 39 && code <= 121) || code == kDpl645; }

} // namespace

QString CodeLabel::name(int code)
{
    if (code == 0)
        return QStringLiteral("none");
    // Cuts off " Hz", so code 122 is named "69.30" with both its decimals.
    if (isTone(code))
        return tableLabel(code).chopped(3);
    if (isDpl(code))
        return QStringLiteral("D%1N").arg(dplDigits(code));
    if (code >= kFirstInverted && code <= kLastInverted)
        return QStringLiteral("D%1I").arg(dplDigits(code == kInverted645 ? kDpl645 : code - kInvertedOffset));
    if (code >= kFirstCustomizedPl && code <= kLastCustomizedPl)
        return QStringLiteral("CPL%1").arg(code - kFirstCustomizedPl + 1);
    if (code >= kFirstCustomizedDpl && code <= HighestCode)
        return QStringLiteral("CDPL%1").arg(code - kFirstCustomizedDpl + 1);
    return QString::number(code);
}

// Tries the readings from the strictest to the loosest: exact name, code number, tone in hertz.
// The first that fits wins.
std::optional<int> CodeLabel::fromName(const QString& text, const SettingReader& readSetting)
{
    QString t = text.trimmed().toUpper();
    if (t == QLatin1String("NONE") || t == QLatin1String("OFF"))
        return 0;
    if (t.size() == 4 && t.startsWith(u'D'))
        t += u'N'; // a DPL code without N is the normal one
    // Comparing with name itself keeps both directions in step: whatever name gives for codes 1 to
    // 219 is found here, whatever its case.
    for (int code = 1; code <= HighestCode; ++code)
        if (name(code).toUpper() == t)
            return code;
    bool ok = false;
    // A whole number ends here as a code, even when it is out of range: "12" is code 12, "250" is
    // nothing. A tone therefore needs a decimal point or the unit: "100 Hz" goes on and finds code
    // 12.
    if (!t.contains(u'.')) {
        const int number = t.toInt(&ok);
        if (ok)
            return number >= 0 && number <= HighestCode ? std::optional<int>(number) : std::nullopt;
    }
    if (t.endsWith(QLatin1String("HZ")))
        t = t.chopped(2).trimmed();
    const double hertz = t.toDouble(&ok);
    // The range is tested in negated form because NaN fails both comparisons; the rounding below
    // then gets only finite values.
    if (!ok || !(hertz >= 0 && hertz < 10000)) // no tone is that high; nor infinity, nor NaN
        return std::nullopt;
    // Tenths are compared as integers, which avoids unequal fractions: "69.3" and the label
    // "69.30" both give 693.
    const auto tenths = qRound64(hertz * 10);
    for (int code = 1; code < TableSize; ++code)
        if (isTone(code) && qRound64(tableLabel(code).chopped(3).toDouble() * 10) == tenths)
            return code;
    // Reached only when no standard tone matched. An empty reader skips the loop.
    for (int code = kFirstCustomizedPl; readSetting && code <= kLastCustomizedPl; ++code)
        if (readSetting(customizedAttribute(code)) == tenths)
            return code;
    return std::nullopt;
}

CodeLabel::SettingReader CodeLabel::fromSettingElement(const XmlNode& setting)
{
    // The node is captured by value because the reader outlives this call, and fromProfile passes
    // a node it does not keep. Text that is not a number counts as 0.
    return [setting](const QString& attribute) -> qlonglong {
        return setting.isNull() ? 0 : setting.getAttribute(attribute).toLongLong();
    };
}

CodeLabel::SettingReader CodeLabel::fromProfile(const CDataItem& root)
{
    CDataItem setting;
    root.GetChildByName(QStringLiteral("setting"), setting);
    return fromSettingElement(setting.element());
}

QStringList CodeLabel::list(int highest, const SettingReader& readSetting, const QString& decimalSeparator)
{
    QStringList texts;
    // The lower bound -1 makes a negative highest give an empty list; 500 is cut to 219 and gives
    // 220 texts.
    const int last = qBound(-1, highest, HighestCode);
    texts.reserve(last + 1);
    for (int code = 0; code <= last; ++code)
        texts << text(code, readSetting, decimalSeparator);
    return texts;
}

} // namespace kivo
