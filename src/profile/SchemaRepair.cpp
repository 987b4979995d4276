/*
 * Mends attribute values in a parsed profile and records each change for the user. A first pass
 * walks the whole tree and holds each declared attribute against its own declaration. A second
 * pass compares the presets with the channels the radio has, a limit between elements that a
 * single declaration does not show. It has to run second, because it reads values the first pass
 * may have changed and folds its result into an existing record. Both fill one list, which
 * describe turns into a message.
 */
#include "profile/SchemaRepair.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "xml/XmlDocument.h"
#include "xml/XmlSchema.h"

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

namespace kivo {

namespace {

// The match is exact, so a type outside this list, such as decimal, is treated as text by nearest.
bool isIntegerType(const QString& type)
{
    static const QStringList types = {
        QStringLiteral("long"),         QStringLiteral("int"),           QStringLiteral("short"),
        QStringLiteral("byte"),         QStringLiteral("unsignedLong"),  QStringLiteral("unsignedInt"),
        QStringLiteral("unsignedShort"), QStringLiteral("unsignedByte"), QStringLiteral("integer"),
        QStringLiteral("nonNegativeInteger"), QStringLiteral("positiveInteger")};
    return types.contains(type);
}

// An empty list accepts any value. The anchoring makes a pattern cover the whole value, so "0|1"
// does not accept "10".
bool matchesAll(const QString& value, const QStringList& patterns)
{
    for (const QString& p : patterns)
        if (!QRegularExpression(QRegularExpression::anchoredPattern(p)).match(value).hasMatch())
            return false;
    return true;
}

// The nearest value the facets accept; value itself when it is accepted or cannot be mended.
QString nearest(const QString& value, const QString& type, const XmlSchemaFacets& f)
{
    if (isIntegerType(type)) {
        bool ok = false;
        const QString trimmed = value.trimmed();
        // Compared as a double so that a value beyond 64 bits still lands on the bound.
        double v = trimmed.toDouble(&ok);
        const bool whole = ok && QRegularExpression(QStringLiteral("^[+-]?\\d+$")).match(trimmed).hasMatch();
        // Text that is no whole number says nothing about which bound is nearer, so it gets the
        // lower one: an empty value with a minimum of 1 becomes "1".
        if (!whole)
            return f.minInclusive.isNull() ? QStringLiteral("0") : f.minInclusive;
        if (!f.minInclusive.isNull() && v < f.minInclusive.toDouble())
            return f.minInclusive;
        // With a maximum of 16, "255" becomes "16".
        if (!f.maxInclusive.isNull() && v > f.maxInclusive.toDouble())
            return f.maxInclusive;
        // The untrimmed value goes back, so blanks around a good number do not count as a repair.
        return value;
    }
    if (type == QLatin1String("boolean")) {
        // The patterns may allow fewer spellings than the type does: under "0|1" the value "true"
        // is not accepted and becomes "1" below.
        const bool accepted = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("false")}
                                  .contains(value) && matchesAll(value, f.patterns);
        if (accepted)
            return value;
        const QString flag = value == QLatin1String("true") ? QStringLiteral("1") : QStringLiteral("0");
        // A flag the patterns refuse as well would gain nothing, so the old value stays for the
        // validation.
        return matchesAll(flag, f.patterns) ? flag : value;
    }
    QString text = value;
    // The cut comes before the enumeration test, so a text that is a listed value once shortened
    // is kept. A negative maxLength means no limit.
    if (f.maxLength >= 0 && text.size() > f.maxLength)
        text.truncate(f.maxLength);
    if (!f.enumerations.isEmpty() && !f.enumerations.contains(text))
        return f.enumerations.first();
    return text;
}

// "preset 2" for one of several siblings of a name, the bare name otherwise.
QString userName(const XmlNode& element)
{
    // The count runs on past the element, since only the full number of siblings tells whether the
    // name needs a position. Positions start at 1.
    int position = 0;
    int count = 0;
    for (XmlNode c = element.parentNode().firstChild(); c; c = c.nextSibling()) {
        if (c.nodeType() != XmlNodeType::Element || c.baseName() != element.baseName())
            continue;
        ++count;
        if (c == element)
            position = count;
    }
    return count > 1 ? QStringLiteral("%1 %2").arg(element.baseName()).arg(position) : element.baseName();
}

void repairBelow(const XmlNode& parent, const XmlSchema& schema, QList<SchemaRepair::Repaired>& repaired)
{
    for (XmlNode e = parent.firstChild(); e; e = e.nextSibling()) {
        if (e.nodeType() != XmlNodeType::Element)
            continue;
        // An attribute without a declaration has no facets to measure against and is left alone.
        for (const XmlNode& a : e.attributes()) {
            const XmlSchemaDeclaration decl = schema.declarationOf(a);
            if (decl.isNull())
                continue;
            const QString before = a.nodeValue();
            const QString after = nearest(before, decl.baseTypeName(), decl.facets());
            if (after == before)
                continue;
            XmlNode element = e;
            element.setAttribute(a.nodeName(), after);
            repaired.append({userName(e), a.nodeName(), before, after});
        }
        repairBelow(e, schema, repaired);
    }
}

// Looks at direct children only. repairPresets uses the result without testing it, so it relies on
// a null node answering firstChild and getAttribute with nothing.
XmlNode firstChildNamed(const XmlNode& parent, const QString& name)
{
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && c.baseName() == name)
            return c;
    return {};
}

// A preset names one of the radio's channels; the schema's range alone lets an 8-channel radio's
// preset name channel 19. One past them goes to the first enabled channel in use, the one the rules
// give a preset whose channel is deleted.
void repairPresets(const XmlNode& root, QList<SchemaRepair::Repaired>& repaired)
{
    XmlNode setting = firstChildNamed(root, QStringLiteral("setting"));
    QList<XmlNode> channels;
    for (XmlNode c = firstChildNamed(root, QStringLiteral("channels")).firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element)
            channels << c;
    bool known = false;
    const int radioChannels = firstChildNamed(root, QStringLiteral("limit")).getAttribute(QStringLiteral("maxChannels")).toInt(&known);
    // The smaller number wins: maxChannels 8 with 19 channel elements gives 8. Without a readable
    // maxChannels the elements alone decide.
    const int count = int(known ? qMin<qsizetype>(radioChannels, channels.size()) : channels.size());
    // A missing or unreadable numberChannels reads as 0, and the presets are then left as they
    // are.
    const int inUse = int(qMin<qsizetype>(setting.getAttribute(QStringLiteral("numberChannels")).toInt(), count));
    const auto enabled = [&](int i) { return channels[i].getAttribute(QStringLiteral("disable_channel")).toInt() != 1; };
    int first = 0;
    // Stopping at inUse - 1 keeps the index within the channels in use: with 5 in use and none
    // enabled it ends at 4.
    while (first < inUse - 1 && !enabled(first))
        ++first;
    for (XmlNode preset = setting.firstChild(); preset; preset = preset.nextSibling()) {
        if (preset.nodeType() != XmlNodeType::Element || preset.baseName() != QLatin1String("preset"))
            continue;
        const QString before = preset.getAttribute(QStringLiteral("channel"));
        bool whole = false;
        const int index = before.toInt(&whole);
        // Presets count channels from 0 and are held against count, not inUse: of 8 channels, 7
        // stays even when fewer are in use, and 19 is replaced.
        if (inUse < 1 || (whole && index >= 0 && index < count))
            continue;
        const QString after = QString::number(first);
        preset.setAttribute(QStringLiteral("channel"), after);
        const QString name = userName(preset);
        // Both passes name elements through userName, so a preset already mended is found here. If
        // the schema took 255 to 18 and this pass takes 18 to 0, the user reads one repair, 255 to
        // 0.
        auto same = std::find_if(repaired.begin(), repaired.end(), [&](const SchemaRepair::Repaired& r) {
            return r.element == name && r.attribute == QLatin1String("channel");
        });
        if (same != repaired.end())
            same->after = after; // the schema's repair went only half the way
        else
            repaired.append({name, QStringLiteral("channel"), before, after});
    }
}

} // namespace

// The first pass starts at the document node so that the root element's own attributes are
// covered; the second needs the root element, whose children it looks up by name.
QList<SchemaRepair::Repaired> SchemaRepair::repair(XmlDocument& profile, const XmlSchema& schema)
{
    QList<Repaired> repaired;
    repairBelow(profile.asNode(), schema, repaired);
    repairPresets(profile.documentElement(), repaired);
    return repaired;
}

// Lines follow the order in which the repairs were recorded. An empty list still yields the outer
// message, so test the list before showing it.
QString SchemaRepair::describe(const QList<Repaired>& repaired)
{
    const StringTable& strings = StringTable::Process();
    QStringList lines;
    for (const Repaired& r : repaired)
        lines << strings.Format(Msg::RepairedValue, {r.element, r.attribute, r.before, r.after});
    return strings.Format(Msg::RadioValuesRepaired, {lines.join(QLatin1Char('\n'))});
}

} // namespace kivo
