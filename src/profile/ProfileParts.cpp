/*
 * Reads parts and attributes of a profile through CDataItem, holding no state, so each call goes
 * back to the item it is given.
 */
#include "profile/ProfileParts.h"

namespace kivo::ProfileParts {

CDataItem part(const CDataItem& root, const QString& name)
{
    CDataItem item;
    root.GetChildByName(name, item);
    return item;
}

CDataItem childAt(const CDataItem& parent, int index)
{
    CDataItem item;
    parent.GetChildByIndex(index, item);
    return item;
}

qlonglong number(const CDataItem& item, const QString& attribute)
{
    const QVariant v = item.GetAttributeValue(attribute);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // Text that is no number also ends as 0, since toLongLong reports a failed conversion only
    // through an argument not passed here.
    return v.toString().isEmpty() ? 0 : v.toLongLong();
}

QString text(const CDataItem& item, const QString& attribute) { return item.GetAttributeValue(attribute).toString(); }

} // namespace kivo::ProfileParts
