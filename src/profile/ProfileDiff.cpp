/*
 * Compares two profiles and returns the differences as lines of text. A Comparison collects the
 * lines in three passes: tree walks the elements by name and position, while channels and
 * frequencies handle the two lists where one inserted entry would otherwise make every later one
 * look changed. All three hand matched pairs to attributes, which writes one line for each
 * differing attribute. Each side's values are worded by that side's own ProfileFields.
 */
#include "profile/ProfileDiff.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileFields.h"

#include <QHash>
#include <QMap>
#include <QVector>

#include <algorithm>

namespace kivo {

namespace {

const StringTable& strings() { return StringTable::Process(); }

QList<XmlNode> elements(const XmlNode& parent, const QString& name = QString())
{
    return ProfileFields::elementsOf(parent, name);
}

XmlNode child(const XmlNode& parent, const QString& name) { return ProfileFields::firstElement(parent, name); }

// Keeps references to both ProfileFields, so they must outlive it; compare uses it only within one
// call.
class Comparison {
public:
    Comparison(const ProfileFields& a, const QString& nameA, const ProfileFields& b, const QString& nameB)
        : m_a(a), m_b(b), m_nameA(nameA), m_nameB(nameB)
    {
    }

    // Every pass appends here, and channels swaps it out for a moment to catch what attributes
    // writes.
    QStringList lines;

    // Keeps an absent attribute apart from an empty one: the first gets the NoValue text, the
    // second goes through quotedIfEmpty.
    QString value(const ProfileFields& units, const XmlNode& element, const QString& attribute) const
    {
        return element.hasAttribute(attribute) ? ProfileFields::quotedIfEmpty(units.text(element, attribute))
                                               : strings().LoadString(Msg::NoValue);
    }

    // Every attribute of two elements taken as the same; label is the second's.
    void attributes(const XmlNode& a, const XmlNode& b)
    {
        // The first element's attributes in their order, then those only the second has, so each
        // name is looked at once.
        QStringList names;
        for (const XmlNode& n : a.attributes())
            names << n.nodeName();
        for (const XmlNode& n : b.attributes())
            if (!names.contains(n.nodeName()))
                names << n.nodeName();
        for (const QString& name : names) {
            // Presence is compared as well as value, so an attribute that is empty on one side and
            // absent on the other is still reported. The values are compared as stored, not as
            // worded.
            if (a.hasAttribute(name) == b.hasAttribute(name) && a.getAttribute(name) == b.getAttribute(name))
                continue;
            lines << strings().Format(Msg::FieldChanged, {ProfileFields::label(b, name), value(m_a, a, name), value(m_b, b, name)});
        }
    }

    // A marker element (no fields, no children; a template's voice_announcement) that one side
    // lacks holds no setting: the radio reads back without it.
    static bool holdsNothing(const XmlNode& e) { return e.attributes().length() == 0 && elements(e).isEmpty(); }

    // Elements matched by name and position, below two parents, their children too.
    void tree(const XmlNode& a, const XmlNode& b)
    {
        attributes(a, b);
        QStringList names;
        for (const XmlNode& e : elements(a) + elements(b))
            if (!names.contains(e.baseName()))
                names << e.baseName();
        for (const QString& name : names) {
            // Skipped here because channels and frequencies report them with their own matching;
            // without this they would be listed twice.
            if (name == QLatin1String("channels") || name == QLatin1String("frequencies"))
                continue;
            const QList<XmlNode> inA = elements(a, name);
            const QList<XmlNode> inB = elements(b, name);
            // The i-th element of a name is paired with the i-th on the other side. With three
            // against two, the first two pairs are compared and the third is one line, without its
            // children.
            for (qsizetype i = 0; i < qMax(inA.size(), inB.size()); ++i) {
                // The last branch tests i >= inA.size() again because an element of a that holds
                // nothing also falls through to it, and inB has no entry i then.
                if (i < inA.size() && i < inB.size())
                    tree(inA[i], inB[i]);
                else if (i < inA.size() && !holdsNothing(inA[i]))
                    lines << strings().Format(Msg::ElementOnlyIn, {ProfileFields::label(inA[i]), m_nameA});
                else if (i >= inA.size() && !holdsNothing(inB[i]))
                    lines << strings().Format(Msg::ElementOnlyIn, {ProfileFields::label(inB[i]), m_nameB});
            }
        }
    }

    // With 16 channel elements and numberChannels 10, only the first 10 count. A number that is
    // unreadable, negative or not below the element count leaves them all in.
    static QList<XmlNode> channelsInUse(const XmlNode& root)
    {
        const QList<XmlNode> all = elements(child(root, QStringLiteral("channels")), QStringLiteral("channel"));
        bool ok = false;
        const int inUse = child(root, QStringLiteral("setting")).getAttribute(QStringLiteral("numberChannels")).toInt(&ok);
        return ok && inUse >= 0 && inUse < all.size() ? all.mid(0, inUse) : all;
    }

    void channels(const XmlNode& rootA, const XmlNode& rootB)
    {
        const QList<XmlNode> a = channelsInUse(rootA);
        const QList<XmlNode> b = channelsInUse(rootB);
        // Counts how often each name occurs, since only a name used once on each side can identify
        // a channel.
        const auto names = [](const QList<XmlNode>& list) {
            QHash<QString, int> count;
            for (const XmlNode& c : list)
                ++count[c.getAttribute(QStringLiteral("name"))];
            return count;
        };
        const QHash<QString, int> namesA = names(a), namesB = names(b);
        QVector<int> partner(b.size(), -1); // b's channel -> a's
        QVector<bool> taken(a.size(), false);
        // First by a name each side gives one channel only, then what is left by position.
        for (qsizetype j = 0; j < b.size(); ++j) {
            const QString name = b[j].getAttribute(QStringLiteral("name"));
            if (name.isEmpty() || namesA.value(name) != 1 || namesB.value(name) != 1)
                continue;
            // The name occurs once in a, so one i at most is set for each j, and no i is taken
            // twice.
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a[i].getAttribute(QStringLiteral("name")) == name)
                    partner[j] = int(i), taken[i] = true;
        }
        // Must follow the matching by name. With A, B against A, C, the channel C pairs with B and
        // shows as a changed name; with A, B against N, A, B, position 0 is already taken and N
        // stays without a partner, so it is added.
        for (qsizetype j = 0; j < b.size(); ++j)
            if (partner[j] < 0 && j < a.size() && !taken[j])
                partner[j] = int(j), taken[j] = true;
        // In the order of the positions: a deleted channel where it was, the others where they are.
        QMap<std::pair<qsizetype, int>, QStringList> events;
        // The map is read in key order, so the 0 here puts a deletion at position i ahead of the
        // channel now at i, whose key ends in 1.
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!taken[i])
                events[{i, 0}] << strings().Format(Msg::ElementDeleted, {ProfileFields::label(a[i]), QString()});
        // A channel moved when its place among the channels both keep changed; the others only
        // follow an added or deleted one.
        QVector<int> order;
        for (int p : partner)
            if (p >= 0)
                order << p;
        // Sorted, the partners show the sequence without any move. A, B, C against B, A, C gives
        // partners 1, 0, 2 and sorted 0, 1, 2: B and A are reported as moved, C is not.
        std::sort(order.begin(), order.end());
        int rank = 0;
        for (qsizetype j = 0; j < b.size(); ++j) {
            QStringList& said = events[{j, 1}];
            if (partner[j] < 0) {
                said << strings().Format(Msg::ElementAdded, {ProfileFields::label(b[j]), QString()});
                continue;
            }
            // rank advances only for channels with a partner, as the added ones have left the loop
            // above; otherwise it would run out of step with order. The message counts positions
            // from 1.
            if (order[rank++] != partner[j])
                said << strings().Format(Msg::ChannelMoved, {b[j].getAttribute(QStringLiteral("name")), partner[j] + 1, int(j) + 1});
            // Lends this channel's list to attributes as lines, so its changes land under the
            // right position; the second swap puts the earlier lines back.
            std::swap(lines, said);
            attributes(a[partner[j]], b[j]);
            std::swap(lines, said);
        }
        for (const QStringList& said : events)
            lines += said;
    }

    // Attributes the entry lacks are left out. The leading space separates the summary from the
    // label before it.
    QString summary(const ProfileFields& units, const XmlNode& entry) const
    {
        QStringList parts;
        for (const char* name : {"freq", "bandwidth", "power_level", "compander_lle_mode"})
            if (entry.hasAttribute(QString::fromLatin1(name)))
                parts << units.text(entry, QString::fromLatin1(name));
        return QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
    }

    // Entries aligned by their frequencies (the longest common run), so that one added or deleted
    // entry is one line; an entry whose frequency changed in place is a change of it.
    void frequencies(const XmlNode& rootA, const XmlNode& rootB)
    {
        const QList<XmlNode> a = elements(child(rootA, QStringLiteral("frequencies")), QStringLiteral("frequency"));
        const QList<XmlNode> b = elements(child(rootB, QStringLiteral("frequencies")), QStringLiteral("frequency"));
        const auto freq = [](const XmlNode& e) { return e.getAttribute(QStringLiteral("freq")); };
        const qsizetype n = a.size(), m = b.size();
        // common[i][j] is the most frequencies that a from i on and b from j on can match in
        // order. The extra row and column of zeros stand for an exhausted list, and filling from
        // the end has the needed neighbours ready.
        QVector<QVector<int>> common(n + 1, QVector<int>(m + 1, 0));
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                common[i][j] = freq(a[i]) == freq(b[j]) ? common[i + 1][j + 1] + 1 : qMax(common[i + 1][j], common[i][j + 1]);
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            // Equal frequencies pair at once. Otherwise two entries pair as changed in place only
            // if stepping past both loses no later match: 450, 451, 452 against 450, 460, 452
            // turns 451 into 460.
            if (i < n && j < m && freq(a[i]) == freq(b[j])) {
                attributes(a[i++], b[j++]);
            } else if (i < n && j < m && common[i + 1][j + 1] == common[i][j]) {
                attributes(a[i++], b[j++]); // changed in place
            } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
                // Reached when a is used up or skipping b's entry keeps at least as many matches.
                // On a tie the addition comes first: X, Y against Y, X gives Y added, X matched, Y
                // deleted.
                lines << strings().Format(Msg::ElementAdded, {ProfileFields::label(b[j]), summary(m_b, b[j])});
                ++j;
            } else {
                lines << strings().Format(Msg::ElementDeleted, {ProfileFields::label(a[i]), summary(m_a, a[i])});
                ++i;
            }
        }
    }

private:
    const ProfileFields& m_a;
    const ProfileFields& m_b;
    QString m_nameA;
    QString m_nameB;
};

} // namespace

QStringList ProfileDiff::compare(const CDataItem& a, const ProfileFields& unitsA, const QString& nameA,
                                 const CDataItem& b, const ProfileFields& unitsB, const QString& nameB)
{
    Comparison c(unitsA, nameA, unitsB, nameB);
    // The order of the calls is the order of the report. Profiles without differences give an
    // empty list.
    c.tree(a.element(), b.element());
    c.channels(a.element(), b.element());
    c.frequencies(a.element(), b.element());
    return c.lines;
}

} // namespace kivo
