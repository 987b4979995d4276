/*
 * Translates between the values stored in a profile's XML attributes and the text a person reads
 * or types. An attribute is first sorted into a kind, by name and then by schema type, and text(),
 * json(), parse() and accepted() branch on that kind, so a new kind concerns all four. Positions
 * start at 1 outside and at 0 in the file; frequencies are MHz outside and hertz inside. offered()
 * feeds accepted(), whose wording goes into the messages of parse() and refusal(). The profile
 * isn't changed here: parse() returns the value to store.
 */
#include "profile/ProfileFields.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CodeLabel.h"
#include "profile/CustomizedCodes.h"
#include "profile/SettingsForm.h"
#include "xml/XmlSchema.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace kivo {

namespace {

// A table row pairs the text shown with the value stored. Names must be in lower case, because
// optionValue() lowers what was typed before comparing.
struct Option {
    const char* name;
    int value;
};

// Values 2 and 3 leave both options open to the channels that use the entry, which offered()
// relies on; 0 and 1 have the same meaning as in kChannelBandwidth.
constexpr Option kBandwidth[] = {{"12.5", 0}, {"25", 1}, {"12.5/25", 2}, {"25/12.5", 3}};
constexpr Option kPower[] = {{"low", 0}, {"high", 1}, {"low/high", 2}, {"high/low", 3}};
constexpr Option kCompander[] = {{"on", 2}, {"off", 3}};
constexpr Option kChannelBandwidth[] = {{"12.5", 0}, {"25", 1}};
constexpr Option kChannelPower[] = {{"low", 0}, {"high", 1}};
constexpr Option kFlag[] = {{"off", 0}, {"on", 1}};
// Understood when typed, but kept apart from kFlag so that optionNames() and optionText() don't
// show them.
constexpr Option kFlagAliases[] = {{"no", 0}, {"yes", 1}, {"false", 0}, {"true", 1}};

using Kind = ProfileFields::Kind;

// A kind without a table gives a null pair, an empty range that the loops of the callers pass over
// without a special case.
std::pair<const Option*, const Option*> options(Kind kind)
{
    switch (kind) {
    case Kind::Bandwidth: return {std::begin(kBandwidth), std::end(kBandwidth)};
    case Kind::Power: return {std::begin(kPower), std::end(kPower)};
    case Kind::Compander: return {std::begin(kCompander), std::end(kCompander)};
    case Kind::ChannelBandwidth: return {std::begin(kChannelBandwidth), std::end(kChannelBandwidth)};
    case Kind::ChannelPower: return {std::begin(kChannelPower), std::end(kChannelPower)};
    case Kind::Flag: return {std::begin(kFlag), std::end(kFlag)};
    default: return {nullptr, nullptr};
    }
}

// A value missing from the table is shown as its number, so it stays visible: a compander value of
// 0 reads "0".
QString optionText(Kind kind, int value)
{
    const auto [first, last] = options(kind);
    for (const Option* o = first; o != last; ++o)
        if (o->value == value)
            return QString::fromLatin1(o->name);
    return QString::number(value);
}

// Names are tried before stored numbers, and a number counts if the table holds it. For Bandwidth,
// "25 kHz" is cut to "25" and gives 1, and a typed "1" gives 1 as well. For Compander, "0" is in
// no row and gives nothing.
std::optional<int> optionValue(Kind kind, QString typed)
{
    typed = typed.trimmed().toLower();
    if (typed.endsWith(QLatin1String("khz")))
        typed = typed.chopped(3).trimmed();
    const auto [first, last] = options(kind);
    for (const Option* o = first; o != last; ++o)
        if (typed == QLatin1String(o->name))
            return o->value;
    if (kind == Kind::Flag)
        for (const Option& o : kFlagAliases)
            if (typed == QLatin1String(o.name))
                return o.value;
    bool ok = false;
    const int number = typed.toInt(&ok);
    for (const Option* o = first; ok && o != last; ++o)
        if (o->value == number)
            return number;
    return std::nullopt;
}

const StringTable& strings() { return StringTable::Process(); }

// True for a whole number that fits 64 bits; "3.5" and an empty text are not numbers here.
bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

ProfileFields::ProfileFields(const CDataItem& root, ButtonFeatures buttons) : m_root(root), m_buttons(std::move(buttons)) {}

ProfileFields::Kind ProfileFields::kindOf(const QString& element, const QString& attribute)
{
    static const QHash<QString, Kind> byName = {
        {QStringLiteral("channel@rx_freq_ndx"), Kind::FrequencyIndex},
        {QStringLiteral("channel@tx_freq_ndx"), Kind::FrequencyIndex},
        {QStringLiteral("channel@rx_code"), Kind::Code},
        {QStringLiteral("channel@tx_code"), Kind::Code},
        {QStringLiteral("channel@rx_bw"), Kind::ChannelBandwidth},
        {QStringLiteral("channel@tx_bw"), Kind::ChannelBandwidth},
        {QStringLiteral("channel@talkaround_power"), Kind::ChannelPower},
        {QStringLiteral("channel@repeater_power"), Kind::ChannelPower},
        {QStringLiteral("frequency@freq"), Kind::Frequency},
        {QStringLiteral("frequency@bandwidth"), Kind::Bandwidth},
        {QStringLiteral("frequency@power_level"), Kind::Power},
        {QStringLiteral("frequency@compander_lle_mode"), Kind::Compander},
        {QStringLiteral("limit@start_freq"), Kind::Frequency},
        {QStringLiteral("limit@end_freq"), Kind::Frequency},
        {QStringLiteral("limit@rx_start_freq"), Kind::Frequency},
        {QStringLiteral("limit@rx_end_freq"), Kind::Frequency},
        {QStringLiteral("limit@tx_start_freq"), Kind::Frequency},
        {QStringLiteral("limit@tx_end_freq"), Kind::Frequency},
        {QStringLiteral("setting@side1_but"), Kind::Button},
        {QStringLiteral("setting@side2_but"), Kind::Button},
        {QStringLiteral("setting@upper_right_but"), Kind::Button},
        {QStringLiteral("setting@lower_left_but"), Kind::Button},
        {QStringLiteral("setting@lower_right_but"), Kind::Button},
        {QStringLiteral("preset@channel"), Kind::ChannelIndex},
    };
    if (element == QLatin1String("setting") && attribute.startsWith(QLatin1String("PLcode"))) {
        // The digits follow the six letters of "PLcode": "PLcode124" gives 124 and is a
        // CustomizedPL. A suffix that isn't a number gives 0, so it falls through to the table
        // like a code outside both ranges.
        const int code = attribute.mid(6).toInt();
        if (code >= 124 && code <= 129)
            return Kind::CustomizedPL;
        if (code >= 214 && code <= 219)
            return Kind::CustomizedDPL;
    }
    return byName.value(element + QLatin1Char('@') + attribute, Kind::Plain);
}

namespace {

// Answers an empty declaration where the element lacks the attribute or no schema is loaded.
// json() and parse() treat an empty type name as text.
XmlSchemaDeclaration declaration(const CDataItem& root, const XmlNode& element, const QString& attribute)
{
    const XmlNode node = element.getAttributeNode(attribute);
    if (node.isNull() || !root.scriptObject() || !root.scriptObject()->schema)
        return {};
    return root.scriptObject()->schema->declarationOf(node);
}

// A plain field whose schema type is boolean is a flag.
Kind kindOfNode(const CDataItem& root, const XmlNode& element, const QString& attribute)
{
    // The name decides first; the schema is asked about fields that the table doesn't know.
    const Kind kind = ProfileFields::kindOf(element.baseName(), attribute);
    if (kind == Kind::Plain && declaration(root, element, attribute).baseTypeName() == QLatin1String("boolean"))
        return Kind::Flag;
    return kind;
}

} // namespace

// Keeps document order, which is what stored indices count by. An empty name takes elements of
// whatever name.
QList<XmlNode> ProfileFields::elementsOf(const XmlNode& parent, const QString& name)
{
    QList<XmlNode> list;
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && (name.isEmpty() || c.baseName() == name))
            list << c;
    return list;
}

// Looks at direct children, not deeper ones, and answers a null node when none matches.
XmlNode ProfileFields::firstElement(const XmlNode& parent, const QString& name)
{
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && c.baseName() == name)
            return c;
    return {};
}

XmlNode ProfileFields::child(const QString& name) const { return firstElement(m_root.element(), name); }

int ProfileFields::count(const QString& list) const { return int(elementsOf(child(list)).size()); }

namespace {

// Stored indices start at 0 and count elements, not text or comments. An index out of range gives
// a null node, which callers test before reading the entry.
XmlNode nthElement(const XmlNode& holder, int index)
{
    const QList<XmlNode> list = ProfileFields::elementsOf(holder);
    return index >= 0 && index < list.size() ? list[index] : XmlNode();
}

} // namespace

// The remainder is padded to six digits: 446006250 gives "446.006250", where an unpadded 6250
// would read as 446.6250.
QString ProfileFields::mhz(qulonglong hertz)
{
    return QStringLiteral("%1.%2").arg(hertz / 1000000).arg(hertz % 1000000, 6, 10, QLatin1Char('0'));
}

// Reads a typed frequency as hertz and answers nothing for text it can't read or a value above 32
// bits. With no unit and no point the size decides: "446006250" is hertz, "446" is MHz, and
// "500000" is refused because it lies between the two ranges.
std::optional<qulonglong> ProfileFields::hertz(const QString& typed)
{
    QString t = typed.trimmed().toLower();
    int unit = 0; // 1 MHz, 2 Hz
    // "mhz" must be tested before "hz", since it ends with the same two letters.
    if (t.endsWith(QLatin1String("mhz")))
        unit = 1, t = t.chopped(3).trimmed();
    else if (t.endsWith(QLatin1String("hz")))
        unit = 2, t = t.chopped(2).trimmed();
    if (t.isEmpty() || t.startsWith(u'-') || t.startsWith(u'+'))
        return std::nullopt;
    bool ok = false;
    // Hertz have to be whole, so "446.5 Hz" fails in toULongLong and is refused below. A bare
    // number under 100000 goes on to the MHz reading.
    if (unit == 2 || (unit == 0 && !t.contains(u'.'))) {
        const qulonglong value = t.toULongLong(&ok);
        if (ok && (unit == 2 || value >= 1000000))
            return value <= 4294967295ULL ? std::optional<qulonglong>(value) : std::nullopt;
        if (!ok || value >= 100000)
            return std::nullopt;
    }
    // MHz with at most six decimals, read digit by digit so that 446.00625 is exact.
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (fraction.size() > 6 || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // A second point lands in the fraction and is caught here, as are signs and letters inside the
    // number.
    for (const QString& part : {whole, fraction})
        for (QChar c : part)
            if (!c.isDigit())
                return std::nullopt;
    // Filling up on the right turns decimals into hertz: "446.00625" has the fraction "00625",
    // which becomes "006250", and 446 * 1000000 + 6250 is 446006250.
    fraction = fraction.leftJustified(6, u'0');
    const qulonglong megahertz = whole.isEmpty() ? 0 : whole.toULongLong(&ok);
    if (!whole.isEmpty() && !ok)
        return std::nullopt;
    const qulonglong value = megahertz * 1000000 + fraction.toULongLong();
    return value <= 4294967295ULL ? std::optional<qulonglong>(value) : std::nullopt;
}

// Shows the entry's position from 1 and its frequency: a stored "2" reads "3 (446.006250)" if the
// third entry holds that frequency. With no such entry the position stands alone.
QString ProfileFields::frequencyIndexText(const QString& stored) const
{
    bool ok = false;
    const int index = stored.toInt(&ok);
    if (!ok)
        return stored;
    const XmlNode entry = nthElement(child(QStringLiteral("frequencies")), index);
    const QString number = QString::number(index + 1);
    if (entry.isNull())
        return number;
    return QStringLiteral("%1 (%2)").arg(number, mhz(entry.getAttribute(QStringLiteral("freq")).toULongLong()));
}

QString ProfileFields::text(const XmlNode& element, const QString& attribute) const
{
    return text(element, attribute, element.getAttribute(attribute));
}

// Takes the stored text separately from the element, so a value other than the current one can be
// shown as this field would show it.
QString ProfileFields::text(const XmlNode& element, const QString& attribute, const QString& stored) const
{
    bool ok = false;
    const qlonglong number = stored.trimmed().toLongLong(&ok);
    const Kind kind = kindOfNode(m_root, element, attribute);
    // Text that isn't a number is returned as stored, except for a flag, which may be stored as
    // "true" or "false".
    if (!ok && kind != Kind::Flag)
        return stored;
    switch (kind) {
    case Kind::Plain: return stored;
    case Kind::Frequency: return mhz(qulonglong(number));
    case Kind::FrequencyIndex: return frequencyIndexText(stored);
    case Kind::ChannelIndex: {
        const XmlNode channel = nthElement(child(QStringLiteral("channels")), int(number));
        const QString position = QString::number(number + 1);
        return channel.isNull() ? position
                                : QStringLiteral("%1 (%2)").arg(position, channel.getAttribute(QStringLiteral("name")));
    }
    case Kind::Code: {
        const int code = int(number);
        const QString name = CodeLabel::name(code);
        const XmlNode setting = child(QStringLiteral("setting"));
        const QString custom = setting.getAttribute(QStringLiteral("PLcode%1").arg(code));
        // A customized PL is stored in tenths, so 1413 is shown as 141.3 in brackets after the
        // code's name.
        if (code >= 124 && code <= 129 && !custom.isEmpty())
            return QStringLiteral("%1 (%2)").arg(name, QString::number(custom.toDouble() / 10, 'f', 1));
        // A customized DPL is stored as a number and shown as three octal digits: 19 reads "023".
        // parse() reads it back with base 8.
        if (code >= 214 && code <= 219 && !custom.isEmpty())
            return QStringLiteral("%1 (%2)").arg(name, QStringLiteral("%1").arg(custom.toUInt(), 3, 8, QLatin1Char('0')));
        return name;
    }
    case Kind::CustomizedPL: return CustomizedCodes(CustomizedCodes::PL, QStringLiteral(".")).text(number);
    case Kind::CustomizedDPL: return CustomizedCodes(CustomizedCodes::DPL, QStringLiteral(".")).text(number);
    case Kind::Button: {
        // A number for which the button features have no name is shown as stored.
        const QString name = m_buttons.name(int(number));
        return name.isEmpty() ? stored : name;
    }
    case Kind::Flag: {
        const QString t = stored.trimmed();
        return t == QLatin1String("1") || t == QLatin1String("true") ? QStringLiteral("on") : QStringLiteral("off");
    }
    default: return optionText(kind, int(number));
    }
}

// Gives typed values where text() gives display text: flags become booleans, frequencies numbers
// in MHz, and indices positions from 1 without the bracketed name or frequency. Kinds without a
// case of their own use the display text.
QJsonValue ProfileFields::json(const XmlNode& element, const QString& attribute) const
{
    const QString stored = element.getAttribute(attribute);
    bool ok = false;
    const qlonglong number = stored.trimmed().toLongLong(&ok);
    const Kind kind = kindOfNode(m_root, element, attribute);
    switch (kind) {
    case Kind::Flag: return text(element, attribute, stored) == QLatin1String("on");
    case Kind::Plain: {
        const QString base = declaration(m_root, element, attribute).baseTypeName();
        // The schema type decides, not the look of the value: a channel named "12" stays a string
        // instead of turning into a number.
        const bool textual = base == QLatin1String("string") || base.isEmpty();
        return ok && !textual ? QJsonValue(double(number)) : QJsonValue(stored);
    }
    case Kind::Frequency: return ok ? QJsonValue(double(number) / 1e6) : QJsonValue(stored);
    case Kind::FrequencyIndex:
    case Kind::ChannelIndex: return ok ? QJsonValue(double(number + 1)) : QJsonValue(stored);
    case Kind::Code: return ok ? QJsonValue(CodeLabel::name(int(number))) : QJsonValue(stored);
    default: return text(element, attribute, stored);
    }
}

// An empty list means that no fixed choice is known for the field, and accepted() then describes
// it by its kind.
QStringList ProfileFields::offered(const XmlNode& element, const QString& attribute) const
{
    const QString name = element.baseName();
    if (name == QLatin1String("channel")) {
        // A channel side takes the options its frequency entry leaves selectable.
        const bool receive = attribute == QLatin1String("rx_bw") || attribute == QLatin1String("talkaround_power");
        // The receive side follows the entry in rx_freq_ndx and the transmit side the one in
        // tx_freq_ndx, so the two sides of a channel can offer different options.
        const bool transmit = attribute == QLatin1String("tx_bw") || attribute == QLatin1String("repeater_power");
        if (!receive && !transmit)
            return {};
        const bool bandwidth = attribute.endsWith(QLatin1String("_bw"));
        const XmlNode entry = nthElement(child(QStringLiteral("frequencies")),
                                         element.getAttribute(QLatin1String(receive ? "rx_freq_ndx" : "tx_freq_ndx")).toInt());
        if (entry.isNull())
            return {};
        const int option = entry.getAttribute(QLatin1String(bandwidth ? "bandwidth" : "power_level")).toInt();
        const Kind kind = bandwidth ? Kind::ChannelBandwidth : Kind::ChannelPower;
        // An entry with bandwidth 2 or 3 leaves "12.5" and "25" to choose from. With 0 or 1 the
        // remainder is the option itself, so 1 offers just "25".
        if (option == 2 || option == 3)
            return {optionText(kind, 0), optionText(kind, 1)};
        return {optionText(kind, option % 2)};
    }
    for (const SettingsForm* form : {&SettingsForm::general(), &SettingsForm::audio()}) {
        for (const SettingsForm::Control& c : form->controls) {
            if (c.kind != SettingsForm::List || name != QLatin1String(c.element))
                continue;
            // A Backlight control is looked up under backlight_timeout instead of the attribute
            // named in its own entry.
            const bool backlight = c.mapping == SettingsForm::Backlight;
            if (attribute != QLatin1String(backlight ? "backlight_timeout" : c.attribute))
                continue;
            const QStringList texts = form->itemTexts(c);
            QStringList values;
            for (int p = 0; p < texts.size(); ++p) {
                // The list position p isn't necessarily the stored value, so it is mapped first.
                // The text follows in brackets unless it is the same number.
                const int stored = SettingsForm::storedValue(c, p);
                const QString number = QString::number(stored);
                values << (texts[p] == number ? number : QStringLiteral("%1 (%2)").arg(number, texts[p]));
            }
            return values;
        }
    }
    return {};
}

// Goes from the most specific answer to the least: the offered choices, then the kind, then the
// schema's facets. An empty result means that nothing can be said, and refusal() then leaves that
// part out.
QString ProfileFields::accepted(const XmlNode& element, const QString& attribute) const
{
    if (const QStringList values = offered(element, attribute); !values.isEmpty())
        return strings().Format(Msg::TakesOneOf, {values.join(QStringLiteral(", "))});
    const Kind kind = kindOfNode(m_root, element, attribute);
    switch (kind) {
    case Kind::Frequency: return strings().LoadString(Msg::TakesFrequency);
    case Kind::FrequencyIndex: return strings().Format(Msg::TakesFrequencyIndex, {count(QStringLiteral("frequencies"))});
    case Kind::ChannelIndex: return strings().Format(Msg::TakesChannelIndex, {count(QStringLiteral("channels"))});
    case Kind::Code: {
        const XmlNode limit = child(QStringLiteral("limit"));
        // maxCodes can lower the highest code but not raise it above HighestCode.
        const int highest = limit.hasAttribute(QStringLiteral("maxCodes"))
                                ? qMin(limit.getAttribute(QStringLiteral("maxCodes")).toInt(), CodeLabel::HighestCode)
                                : CodeLabel::HighestCode;
        return strings().Format(Msg::TakesCode, {highest});
    }
    case Kind::Button: return strings().Format(Msg::TakesOneOf, {m_buttons.names().join(QStringLiteral(", "))});
    case Kind::CustomizedPL: return strings().LoadString(Msg::TakesCustomizedTone);
    case Kind::CustomizedDPL: return strings().LoadString(Msg::TakesCustomizedDpl);
    case Kind::Plain: break;
    default: return strings().Format(Msg::TakesOneOf, {optionNames(kind).join(QStringLiteral(", "))});
    }
    // Reached by plain fields alone. A negative maxLength means that the schema sets none; a range
    // is given if both of its ends are set.
    const XmlSchemaFacets facets = declaration(m_root, element, attribute).facets();
    if (facets.maxLength >= 0)
        return strings().Format(Msg::TakesText, {facets.maxLength});
    if (!facets.enumerations.isEmpty())
        return strings().Format(Msg::TakesOneOf, {facets.enumerations.join(QStringLiteral(", "))});
    if (!facets.minInclusive.isNull() && !facets.maxInclusive.isNull())
        return strings().Format(Msg::TakesRange, {facets.minInclusive, facets.maxInclusive});
    return QString();
}

// Joins the rule's message with what is known of the field. For a text over its maximum length the
// length message comes first; in the other cases the rule's message leads.
QString ProfileFields::refusal(const XmlNode& element, const QString& attribute, const QString& typed, int number,
                               const QString& ruleText) const
{
    const QString field = label(element, attribute);
    const QString rule = strings().Format(Msg::RuleRefused, {number, ruleText});
    if (kindOfNode(m_root, element, attribute) == Kind::Plain) {
        const XmlSchemaFacets facets = declaration(m_root, element, attribute).facets();
        if (facets.maxLength >= 0 && typed.size() > facets.maxLength)
            return strings().Format(Msg::FieldTooLong, {field, typed, facets.maxLength}) + u'\n' + rule;
        if (facets.maxLength >= 0)
            return rule + u'\n' + strings().Format(Msg::FieldRefused, {field, typed}); // the rule's message says why
    }
    const QString takes = accepted(element, attribute);
    return rule + u'\n' +
           (takes.isEmpty() ? strings().Format(Msg::FieldRefused, {field, typed}) : strings().Format(Msg::FieldTakes, {field, typed, takes}));
}

// Turns typed text into the text to store, or answers nothing and fills error if a pointer was
// given. Whether the rules accept the value is decided later, when it is written.
std::optional<QString> ProfileFields::parse(const XmlNode& element, const QString& attribute, const QString& typed,
                                            QString* error) const
{
    const auto fail = [&](const QString& text) -> std::optional<QString> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // The attribute must already exist on the element; otherwise the message lists the names that
    // do.
    if (!element.hasAttribute(attribute)) {
        QStringList names;
        for (const XmlNode& a : element.attributes())
            names << a.nodeName();
        return fail(strings().Format(Msg::FieldUnknown, {label(element), attribute, names.join(QStringLiteral(", "))}));
    }
    const auto notAValue = [&] {
        return fail(strings().Format(Msg::FieldNotAValue, {label(element, attribute), typed, accepted(element, attribute)}));
    };
    const Kind kind = kindOfNode(m_root, element, attribute);
    bool ok = false;
    switch (kind) {
    case Kind::Plain: {
        const QString base = declaration(m_root, element, attribute).baseTypeName();
        if (base == QLatin1String("string") || base.isEmpty()) {
            // A saved profile is XML: a character it cannot hold would make the file unreadable.
            for (const QChar c : typed)
                if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                    return fail(strings().Format(Msg::TextHoldsControlCharacter,
                                                 {label(element, attribute), QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()}));
            // Returned untrimmed, since blanks can be part of a text; numbers are trimmed below.
            return typed;
        }
        if (!isNumber(typed))
            return notAValue();
        return typed.trimmed();
    }
    case Kind::Frequency: {
        const auto value = hertz(typed);
        return value ? std::optional<QString>(QString::number(*value)) : notAValue();
    }
    case Kind::FrequencyIndex: {
        const int n = typed.trimmed().toInt(&ok);
        // 1 to 99 is read as an entry's position, so "50" means entry 50 and is stored as "49",
        // while "50.0" or "50 MHz" is a frequency. "446" is above the range and is looked up as
        // 446 MHz.
        if (ok && n >= 1 && n <= 99)
            return QString::number(n - 1); // the rules say whether such an entry exists
        const auto value = hertz(typed);
        if (!value)
            return notAValue();
        int index = 0;
        // Counts elements alone, so the index agrees with nthElement(). If two entries hold the
        // same frequency, the first is taken.
        for (XmlNode c = child(QStringLiteral("frequencies")).firstChild(); c; c = c.nextSibling()) {
            if (c.nodeType() != XmlNodeType::Element)
                continue;
            if (c.getAttribute(QStringLiteral("freq")).toULongLong() == *value)
                return QString::number(index);
            ++index;
        }
        return fail(strings().Format(Msg::NoEntryHoldsFrequency, {label(element, attribute), mhz(*value)}));
    }
    case Kind::ChannelIndex: {
        const int n = typed.trimmed().toInt(&ok);
        // A number from 1 up is taken as a position before names are tried, so a channel named
        // "12" isn't found by typing 12. Its upper end isn't checked here.
        if (ok && n >= 1)
            return QString::number(n - 1);
        int index = 0;
        for (XmlNode c = child(QStringLiteral("channels")).firstChild(); c; c = c.nextSibling()) {
            if (c.nodeType() != XmlNodeType::Element)
                continue;
            if (c.getAttribute(QStringLiteral("name")).compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
                return QString::number(index);
            ++index;
        }
        return notAValue();
    }
    case Kind::Code: {
        const auto code = CodeLabel::fromName(typed, CodeLabel::fromSettingElement(child(QStringLiteral("setting"))));
        return code ? std::optional<QString>(QString::number(*code)) : notAValue();
    }
    case Kind::CustomizedPL:
    case Kind::CustomizedDPL: {
        // The field's own reading, once the text is known to be one it reads whole.
        static const QRegularExpression tone(QStringLiteral("^\\d{1,4}(\\.\\d)?$"));
        static const QRegularExpression dpl(QStringLiteral("^[Dd]?([0-7]{3})$"));
        const QString t = typed.trimmed();
        if (kind == Kind::CustomizedPL) {
            if (!tone.match(t).hasMatch())
                return notAValue();
            // The result is dereferenced without a test, so the pattern above must not let through
            // a text that value() can't read.
            return QString::number(*CustomizedCodes(CustomizedCodes::PL, QStringLiteral(".")).value(t));
        }
        const QRegularExpressionMatch m = dpl.match(t);
        if (!m.hasMatch())
            return notAValue();
        // The pattern admits three octal digits after an optional D, so this conversion can't
        // fail: "D023" gives 19.
        return QString::number(m.captured(1).toInt(nullptr, 8));
    }
    case Kind::Button: {
        const int n = typed.trimmed().toInt(&ok);
        // A number is taken as it is, without comparing it with the button names; writing it anew
        // drops blanks and leading zeros.
        if (ok)
            return QString::number(n);
        const auto value = m_buttons.value(typed);
        return value ? std::optional<QString>(QString::number(*value)) : notAValue();
    }
    default: {
        const auto value = optionValue(kind, typed);
        return value ? std::optional<QString>(QString::number(*value)) : notAValue();
    }
    }
}

// Lists the names in table order for messages, without the aliases or stored numbers that
// optionValue() also takes.
QStringList ProfileFields::optionNames(Kind kind)
{
    QStringList names;
    const auto [first, last] = options(kind);
    for (const Option* o = first; o != last; ++o)
        names << QString::fromLatin1(o->name);
    return names;
}

// Counts from 1 among siblings of the same name, as a person would, so it isn't an index to store.
int ProfileFields::position(const XmlNode& element)
{
    int n = 1;
    for (XmlNode c = element.previousSibling(); c; c = c.previousSibling())
        n += c.nodeType() == XmlNodeType::Element && c.baseName() == element.baseName();
    return n;
}

// Names an element or field for messages, such as channel 2 "SHOP" rx_code. Elements that occur in
// lists get a position, and an unnamed channel is left with its number.
QString ProfileFields::label(const XmlNode& element, const QString& attribute)
{
    const QString name = element.baseName();
    QString text = name;
    if (name == QLatin1String("channel") || name == QLatin1String("frequency") || name == QLatin1String("preset"))
        text += QLatin1Char(' ') + QString::number(position(element));
    if (name == QLatin1String("channel") && !element.getAttribute(QStringLiteral("name")).isEmpty())
        text += QStringLiteral(" \"%1\"").arg(element.getAttribute(QStringLiteral("name")));
    if (!attribute.isEmpty())
        text += QLatin1Char(' ') + attribute;
    return text;
}

} // namespace kivo
