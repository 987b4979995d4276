/*
 * Turns stored frequency entries into the texts of a table row, and typed megahertz into whole
 * hertz. Reading goes from the profile through count() and entry() to cells(), which picks option
 * texts by stored value. Typing goes through filter() while a field is edited and through hertz()
 * for the result; hertz() filters again, so it does not rely on the first having run. The only
 * state is the decimal separator, never empty once constructed. Limits are checked on digits as
 * text, so no floating point enters.
 */
#include "profile/FrequencyTable.h"

#include "platform/StringTable.h"
#include "profile/ProfileParts.h"

namespace kivo {

namespace {

constexpr int WholeDigits = 4;
constexpr int Decimals = 6;
constexpr int MaxCharacters = 16;
// The largest 32-bit number of hertz, 4294967295, in megahertz. It has '.' whatever the user's
// separator is, and filter() cuts it at fixed offsets.
const QString kHighest = QStringLiteral("4294.967295");

CDataItem frequencies(const CDataItem& root) { return ProfileParts::part(root, QStringLiteral("frequencies")); }

// Whole and decimal digits of a number typed with '.', compared as numbers of any length.
bool above(const QString& whole, const QString& decimals, const QString& limitWhole, const QString& limitDecimals)
{
    QString w = whole;
    // Leading zeros would spoil the comparison by length: "0446" must count as three digits. One
    // digit stays, so "0000" becomes "0".
    while (w.size() > 1 && w.startsWith(u'0'))
        w.remove(0, 1);
    if (w.size() != limitWhole.size())
        return w.size() > limitWhole.size();
    if (w != limitWhole)
        return w > limitWhole;
    const qsizetype n = std::max(decimals.size(), limitDecimals.size());
    // Padding gives both sides the same places: after 4294, "9673" becomes "967300", which is
    // above "967295".
    return decimals.leftJustified(n, u'0') > limitDecimals.leftJustified(n, u'0');
}

} // namespace

FrequencyTable::FrequencyTable(QString decimalSeparator)
    : m_separator(decimalSeparator.isEmpty() ? QStringLiteral(".") : std::move(decimalSeparator))
{
}

QStringList FrequencyTable::bandwidthTexts() const
{
    const StringTable& strings = StringTable::Process();
    QString narrow = strings.LoadString(189);
    narrow.replace(QLatin1Char('.'), m_separator);
    const QString wide = strings.LoadString(190);
    // The order is that of the stored values 0 to 3, since cells() uses the stored value as the
    // index.
    return {strings.Format(386, {narrow}), strings.Format(387, {wide}), strings.Format(289, {narrow}), strings.Format(290, {wide})};
}

QStringList FrequencyTable::powerTexts() const
{
    const StringTable& strings = StringTable::Process();
    return {strings.LoadString(388), strings.LoadString(389), strings.LoadString(294), strings.LoadString(295)};
}

QStringList FrequencyTable::companderTexts() const
{
    const StringTable& strings = StringTable::Process();
    // Indexed by compander item, not by the stored 2 or 3; cells() converts.
    return {strings.LoadString(465), strings.LoadString(466)};
}

QStringList FrequencyTable::columnTitles(bool compander) const
{
    const StringTable& strings = StringTable::Process();
    QStringList titles = {strings.LoadString(293), strings.LoadString(243), strings.LoadString(244), strings.LoadString(245)};
    if (compander)
        titles << strings.LoadString(537);
    return titles;
}

int FrequencyTable::count(const CDataItem& root)
{
    return ProfileParts::reading("CFrequencyView::LoadListItem", [&] { return frequencies(root).GetChildCount(); });
}

FrequencyTable::Entry FrequencyTable::entry(const CDataItem& root, int index)
{
    return ProfileParts::reading("CFrequencyView::LoadListItem", [&] {
        const CDataItem e = ProfileParts::childAt(frequencies(root), index);
        return Entry{quint32(ProfileParts::number(e, QStringLiteral("freq"))), ProfileParts::number(e, QStringLiteral("bandwidth")),
                     ProfileParts::number(e, QStringLiteral("power_level")), ProfileParts::number(e, QStringLiteral("compander_lle_mode"))};
    });
}

QStringList FrequencyTable::cells(const Entry& e, int row, bool compander) const
{
    const QString na = QStringLiteral("N/A");
    const QStringList bandwidths = bandwidthTexts();
    const QStringList powers = powerTexts();
    // The range checks must come before at(), which needs an index inside the list.
    QStringList cells = {QString::number(row + 1), frequencyText(e.hertz),
                         e.bandwidth >= 0 && e.bandwidth < 4 ? bandwidths.at(int(e.bandwidth)) : na,
                         e.power >= 0 && e.power < 4 ? powers.at(int(e.power)) : na};
    if (compander)
        cells << (e.compander == 2 ? companderTexts().at(0) : e.compander == 3 ? companderTexts().at(1) : na);
    return cells;
}

// 446006250 gives 446, the separator and the remainder 6250 padded to "006250"; unpadded it would
// read 446.6250.
QString FrequencyTable::frequencyText(quint32 hertz) const
{
    // hertz as digits: no binary fraction of a megahertz shows
    return QStringLiteral("%1%2%3").arg(hertz / 1000000).arg(m_separator.at(0)).arg(hertz % 1000000, Decimals, 10, QLatin1Char('0'));
}

NumericFilter::Result FrequencyTable::filter(const QString& typed, int caret) const
{
    NumericFilter::Result r = NumericFilter::apply(typed, caret, caret, m_separator, true, 2);
    if (!r.changed)
        r.caret = caret;
    const QChar separator = m_separator.at(0);
    // With the caret at the start the first character goes instead, so that the text still gets
    // shorter and the loop below ends.
    const auto removeBeforeCaret = [&] {
        const int at = r.caret > 0 ? r.caret - 1 : 0;
        r.text.remove(at, 1);
        r.caret = at;
    };
    // a typed character that breaks a limit goes again; a pasted text loses characters until it fits
    for (;;) {
        // Split anew on each pass: the character just removed may have been the separator, which
        // turns decimals into whole digits.
        const qsizetype at = r.text.indexOf(separator);
        const QString whole = at < 0 ? r.text : r.text.left(at);
        const QString decimals = at < 0 ? QString() : r.text.mid(at + 1);
        if (!r.text.isEmpty() && above(whole.isEmpty() ? QStringLiteral("0") : whole, decimals, kHighest.left(4), kHighest.mid(5)))
            removeBeforeCaret();
        else if (at < 0 && r.text.size() > WholeDigits)
            removeBeforeCaret();
        else
            break;
    }
    const qsizetype at = r.text.indexOf(separator);
    // Surplus decimals go from the end, not at the caret: a digit typed among six decimals pushes
    // the last one out.
    if (at >= 0 && r.text.size() - at - 1 > Decimals)
        r.text.truncate(at + 1 + Decimals);
    if (r.text.size() > MaxCharacters)
        r.text.truncate(MaxCharacters);
    r.caret = std::min(r.caret, int(r.text.size()));
    r.changed = r.text != typed;
    return r;
}

std::optional<quint32> FrequencyTable::hertz(const QString& typed) const
{
    const QString text = NumericFilter::apply(typed, 0, 0, m_separator, true, 2).text;
    const qsizetype at = text.indexOf(m_separator.at(0));
    const QString whole = at < 0 ? text : text.left(at);
    // Exactly six places make the decimals a count of hertz: "00625" becomes "006250", so
    // 446.00625 gives 446 * 1000000 + 6250 = 446006250.
    const QString decimals = (at < 0 ? QString() : text.mid(at + 1)).leftJustified(Decimals, u'0', true);
    bool ok = true;
    const qulonglong megahertz = whole.isEmpty() ? 0 : whole.toULongLong(&ok);
    // Six whole digits at most keep the product below well within 64 bits; the 32-bit limit is
    // tested on the sum.
    if (!ok || whole.size() > 6)
        return std::nullopt;
    const qulonglong value = megahertz * 1000000 + decimals.toULongLong();
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}

FrequencyTable::CompanderRule FrequencyTable::companderFor(int bandwidthItem, bool bandwidthChanged)
{
    if (bandwidthItem == WideOnly)
        return {false, CompanderOff};
    // No item means the list keeps what it shows, so the user's own choice survives while the
    // bandwidth stays.
    if (!bandwidthChanged)
        return {true, std::nullopt};
    return {true, bandwidthItem == SelectableWide ? CompanderOff : CompanderOn};
}

} // namespace kivo
