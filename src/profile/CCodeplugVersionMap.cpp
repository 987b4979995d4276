/*
 * Finds the fields that a given codeplug version lacks, and puts them into a profile or takes them
 * out. BuildFieldMap gathers the entries in the work document, UpgradeFields applies them to the
 * profile, and takeOffFields undoes that from the same list, so the list has to be kept between
 * the two. An entry is either a CPField, which stands for an attribute, or a CPTag, which stands
 * for a child element.
 */
#include "profile/CCodeplugVersionMap.h"

#include "xml/XmlNames.h"

namespace kivo {

namespace {

const QString NameAttribute = QStringLiteral("name");

// The element with its attributes, without children, made in the work document.
XmlNode shallowCopy(const XmlNode& entry, XmlDocument& into)
{
    // Created by the work document because a DOM node belongs to the document that made it, and
    // the entry comes from another one.
    XmlNode copy = into.createElement(entry.nodeName(), entry.namespaceURI());
    for (const XmlNode& attribute : entry.attributes())
        copy.setAttribute(attribute.nodeName(), attribute.nodeValue());
    return copy;
}

bool hasEntryNamed(const XmlNode& holder, const QString& name)
{
    for (XmlNode c = holder.firstChild(); c; c = c.nextSibling())
        if (c.nodeType() == XmlNodeType::Element && c.getAttribute(NameAttribute) == name)
            return true;
    return false;
}

XmlNodeList elementsNamed(const XmlDocument& doc, const QString& localName)
{
    return doc.selectNodes(QStringLiteral("//dfns:%1").arg(localName));
}

} // namespace

XmlNodeList CCodeplugVersionMap::BuildFieldMap(XmlNode workRoot, const XmlDocument& upDown, const QString& region,
                                               int version)
{
    XmlDocument work = workRoot.ownerDocument();

    // keepNode collects what the version already has; the later loop checks against it so that no
    // such field counts as added.
    XmlNode keep = workRoot.appendChild(work.createElement(QStringLiteral("keepNode"), ProfileNamespaceUri));
    const QString own = QStringLiteral("//dfns:CodePlugSetting/dfns:CPVer%1/").arg(version);
    for (const XmlNode& entry : upDown.selectNodes(own + QStringLiteral("dfns:%1/dfns:*[@isExist='1']").arg(region)))
        keep.appendChild(shallowCopy(entry, work));
    // The region's entries went in first, so a common entry of the same name is passed over.
    for (const XmlNode& entry : upDown.selectNodes(own + QStringLiteral("dfns:RegionCommon/dfns:*[@isExist='1']")))
        if (!hasEntryNamed(keep, entry.getAttribute(NameAttribute)))
            keep.appendChild(shallowCopy(entry, work));

    const XmlNodeList versions = upDown.selectNodes(QStringLiteral("//dfns:CodePlugSetting/dfns:*"));
    XmlNode added =
        workRoot.appendChild(work.createElement(QStringLiteral("addField_G%1").arg(version), ProfileNamespaceUri));
    if (added.isNull())
        return XmlNodeList();
    // The k-th child is taken as version k, so the order of the children matters. For version 3 of
    // 5, versions 5, 4 and 2 give their entries marked 1 and version 3 those marked 0; version 1
    // is not visited.
    for (int k = versions.length(); k >= 2; --k) {
        const XmlNode versionElement = versions.item(k - 1);
        const QString state = k == version ? QStringLiteral("0") : QStringLiteral("1");
        for (const QString& holder : {region, QStringLiteral("RegionCommon")}) {
            const QString query = QStringLiteral("dfns:%1/dfns:*[@isExist='%2']").arg(holder, state);
            for (const XmlNode& entry : versionElement.selectNodes(query)) {
                const QString name = entry.getAttribute(NameAttribute);
                // Going from the newest version down, the first entry of a name wins, and with it
                // its default value.
                if (!hasEntryNamed(added, name) && !hasEntryNamed(keep, name))
                    added.appendChild(shallowCopy(entry, work));
            }
        }
    }
    return added.selectNodes(QStringLiteral("dfns:*"));
}

// Nothing is returned, so the result rests on doc standing for the same document as operable.
void CCodeplugVersionMap::UpgradeFields(const XmlDocument& operable, const XmlNodeList& addedFields, bool isFile)
{
    XmlDocument doc = operable;
    for (const XmlNode& entry : addedFields) {
        if (entry.baseName() == QLatin1String("CPField")) {
            const QString name = entry.getAttribute(NameAttribute);
            const QString defaultValue = entry.getAttribute(QStringLiteral("defaulvalue"));
            const QString replaceBy = entry.getAttribute(QStringLiteral("replaceby"));
            for (XmlNode element : elementsNamed(doc, entry.getAttribute(QStringLiteral("nodename")))) {
                // The value comes from the attribute that replaceby names on the same element; if
                // that is absent or empty, the entry's default is used.
                const QString replacement = replaceBy.isEmpty() ? QString() : element.getAttribute(replaceBy);
                element.setAttribute(name, replacement.isEmpty() ? defaultValue : replacement);
            }
        } else if (entry.baseName() == QLatin1String("CPTag") && isFile) {
            const QString name = entry.getAttribute(NameAttribute);
            for (XmlNode parent : elementsNamed(doc, entry.getAttribute(QStringLiteral("parentNode"))))
                parent.appendChild(doc.createElement(name, ProfileNamespaceUri));
        }
    }
}

void CCodeplugVersionMap::takeOffFields(const XmlDocument& operable, const XmlNodeList& addedFields)
{
    for (const XmlNode& entry : addedFields) {
        const QString name = entry.getAttribute(NameAttribute);
        if (entry.baseName() == QLatin1String("CPField")) {
            for (XmlNode element : elementsNamed(operable, entry.getAttribute(QStringLiteral("nodename"))))
                element.removeAttribute(name);
        } else if (entry.baseName() == QLatin1String("CPTag")) {
            // Children of that name are removed whether or not UpgradeFields added them; isFile
            // plays no part here.
            for (XmlNode parent : elementsNamed(operable, entry.getAttribute(QStringLiteral("parentNode")))) {
                XmlNode c = parent.firstChild();
                while (c) {
                    // Taken before the removal, since a removed node no longer has a sibling to go
                    // on from.
                    XmlNode next = c.nextSibling();
                    if (c.nodeName() == name)
                        parent.removeChild(c);
                    c = next;
                }
            }
        }
    }
}

} // namespace kivo
