/*
 * Records an edit as the difference of two snapshots and plays it back in either direction.
 * stateOf() is taken before and after the edit, between() compares the two, and apply() later
 * moves the document from one state to the other. All of it rests on position paths, which
 * collect() and pathOf() build and find() resolves. Positions have no gaps, so an element only one
 * state holds stands behind the siblings of its name that both hold: deleting channel[1] of five
 * shows as value changes in channel[1] to channel[3] and a removed channel[4].
 */
#include "profile/ProfileChange.h"

#include "profile/CDataItem.h"
#include "profile/PlatformErrors.h"
#include "platform/MessageNumbers.h"
#include "xml/XmlDocument.h"

#include <QHash>

namespace kivo {

namespace {

QString step(const QString& name, int position) { return name + QLatin1Char('[') + QString::number(position) + QLatin1Char(']'); }

QString joined(const QString& parent, const QString& child) { return parent.isEmpty() ? child : parent + QLatin1Char('/') + child; }

// Goes depth first, each element ahead of its children; between() keeps this order and apply()
// depends on it.
void collect(const XmlNode& element, const QString& path, ProfileChange::State& state)
{
    QHash<QString, int> seen;
    for (XmlNode c = element.firstChild(); c; c = c.nextSibling()) {
        if (c.nodeType() != XmlNodeType::Element)
            continue;
        const QString name = c.baseName();
        const QString childPath = joined(path, step(name, seen[name]++));
        ProfileChange::Attributes attributes;
        for (const XmlNode& a : c.attributes()) {
            const QString value = a.nodeValue();
            attributes.append({a.nodeName(), value.isNull() ? QStringLiteral("") : value}); // null means absent
        }
        state.elements.append({childPath, attributes});
        collect(c, childPath, state);
    }
}

// The element at a position path below root; null when there is none.
XmlNode find(const XmlNode& root, const QString& path)
{
    XmlNode node = root;
    // An empty path has no parts and yields root itself, matching what pathOf() returns for the
    // root.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const qsizetype open = part.indexOf(QLatin1Char('['));
        const QString name = part.left(open);
        // For "channel[4]" open is 7 and the size 10, so one character is read from offset 8: "4".
        int wanted = part.mid(open + 1, part.size() - open - 2).toInt();
        XmlNode found;
        // wanted counts down only on siblings of the right name, as && stops earlier for the
        // others; starting at 2, the third match is taken.
        for (XmlNode c = node.firstChild(); c && found.isNull(); c = c.nextSibling())
            if (c.nodeType() == XmlNodeType::Element && c.baseName() == name && wanted-- == 0)
                found = c;
        if (found.isNull())
            return XmlNode();
        node = found;
    }
    return node;
}

// The pointer leads into the caller's list and holds while that list is unchanged. nullptr tells
// an absent attribute from an empty one.
const QString* valueIn(const ProfileChange::Attributes& attributes, const QString& name)
{
    for (const auto& [n, v] : attributes)
        if (n == name)
            return &v;
    return nullptr;
}

void create(const XmlNode& root, const ProfileChange::Element& e)
{
    const qsizetype slash = e.path.lastIndexOf(QLatin1Char('/'));
    XmlNode parent = slash < 0 ? root : find(root, e.path.left(slash));
    // The parent must exist by now; apply() creates in list order, where parents come first.
    if (parent.isNull())
        throw XmlException(QStringLiteral("Object variable not set."), QStringLiteral("no element %1").arg(e.path.left(slash)),
                           QStringLiteral("ProfileChange"));
    const QString last = e.path.mid(slash + 1);
    const QString name = last.left(last.indexOf(QLatin1Char('[')));
    // Paths hold base names only, so prefix and namespace are taken from the parent.
    const QString qualified = parent.prefix().isEmpty() ? name : parent.prefix() + QLatin1Char(':') + name;
    XmlNode element = parent.ownerDocument().createElement(qualified, parent.namespaceURI());
    for (const auto& [n, v] : e.attributes)
        element.setAttribute(n, v);
    // After the last sibling of that name, so that the positions come back as they were.
    XmlNode lastSibling;
    for (XmlNode c = parent.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && c.baseName() == name)
            lastSibling = c;
    if (lastSibling && lastSibling.nextSibling())
        parent.insertBefore(element, lastSibling.nextSibling());
    else
        parent.appendChild(element);
}

} // namespace

ProfileChange::State ProfileChange::stateOf(const CDataItem& root)
{
    return withPlatformErrors(Msg::UnknownError, "ProfileChange::stateOf", __LINE__, [&] {
        State state;
        collect(root.element(), QString(), state);
        return state;
    });
}

ProfileChange ProfileChange::between(const State& before, const State& after)
{
    ProfileChange change;
    // The hash points into after, which must stay unchanged while it is in use.
    QHash<QString, const Attributes*> later;
    for (const auto& [path, attributes] : after.elements)
        later.insert(path, &attributes);
    QHash<QString, bool> earlier;
    for (const auto& [path, attributes] : before.elements) {
        earlier.insert(path, true);
        const Attributes* now = later.value(path);
        if (!now) {
            change.m_elements.append({path, attributes, false});
            continue;
        }
        // This pass finds changed and removed values; the next finds those only the later state
        // has.
        for (const auto& [name, value] : attributes) {
            const QString* next = valueIn(*now, name);
            if (!next || *next != value)
                change.m_values.append({path, name, value, next ? *next : QString()});
        }
        for (const auto& [name, value] : *now)
            if (!valueIn(attributes, name))
                change.m_values.append({path, name, QString(), value});
    }
    // Document order again, so that a new parent precedes its children when create() runs.
    for (const auto& [path, attributes] : after.elements)
        if (!earlier.contains(path))
            change.m_elements.append({path, attributes, true});
    return change;
}

QString ProfileChange::before(const QString& element, const QString& attribute) const
{
    for (const Value& v : m_values)
        if (v.element == element && v.attribute == attribute)
            return v.before;
    return QString();
}

QString ProfileChange::after(const QString& element, const QString& attribute) const
{
    for (const Value& v : m_values)
        if (v.element == element && v.attribute == attribute)
            return v.after;
    return QString();
}

QString ProfileChange::pathOf(const CDataItem& root, const CDataItem& element)
{
    return withPlatformErrors(Msg::UnknownError, "ProfileChange::pathOf", __LINE__, [&] {
        QStringList steps;
        for (XmlNode node = element.element(); node && node != root.element(); node = node.parentNode()) {
            // Counts earlier siblings of the same base name, just as collect() numbers them; if
            // the two differed, find() would miss the element.
            int position = 0;
            for (XmlNode c = node.previousSibling(); c; c = c.previousSibling())
                if (c.nodeType() == XmlNodeType::Element && c.baseName() == node.baseName())
                    ++position;
            steps.prepend(step(node.baseName(), position));
        }
        return steps.join(QLatin1Char('/'));
    });
}

// Not wrapped like the others: an XmlException reaches the caller as it is.
XmlNode ProfileChange::elementAt(const XmlNode& root, const QString& path) { return find(root, path); }

void ProfileChange::apply(const CDataItem& root, bool forward) const
{
    withPlatformErrors(Msg::UnknownError, "ProfileChange::apply", __LINE__, [&] {
        const XmlNode top = root.element();
        // Elements that must go, the last first; then those that must come back, the first first.
        for (auto e = m_elements.crbegin(); e != m_elements.crend(); ++e) {
            // Undoing removes the added elements, redoing the removed ones. Going backwards takes
            // children before parents and channel[4] before channel[3]; the other way round,
            // channel[4] would have slid to position 3 and not be found.
            if (e->added != forward) {
                XmlNode node = find(top, e->path);
                if (node)
                    node.parentNode().removeChild(node);
            }
        }
        for (const Element& e : m_elements)
            if (e.added == forward)
                create(top, e);
        for (const Value& v : m_values) {
            // Values belong to elements both states hold, so their paths fit in either direction.
            // A missing one means the profile does not stand where this change expects it.
            XmlNode node = find(top, v.element);
            if (node.isNull())
                throw XmlException(QStringLiteral("Object variable not set."), QStringLiteral("no element %1").arg(v.element),
                                   QStringLiteral("ProfileChange"));
            const QString& target = forward ? v.after : v.before;
            // Null takes the attribute away, while "" stores an empty value.
            if (target.isNull())
                node.removeAttribute(v.attribute);
            else
                node.setAttribute(v.attribute, target);
        }
    });
}

} // namespace kivo
