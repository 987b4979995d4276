/*
 * Reads the model, clone class and codeplug version from factory_setting and the code limit from
 * limit. The values are taken at the time of the call, so the document has to be read again after
 * a change.
 */
#include "transfer/ProfileFacts.h"

#include "profile/CKivoCPSDoc.h"

namespace kivo {

ProfileFacts ProfileFacts::of(CKivoCPSDoc& doc)
{
    const CDataItem& root = doc.RootItem();
    CDataItem factory;
    CDataItem limit;
    root.GetChildByName(QStringLiteral("factory_setting"), factory);
    root.GetChildByName(QStringLiteral("limit"), limit);
    ProfileFacts f;
    f.model = ModelCode(factory.GetAttributeValue(QStringLiteral("model")).toString());
    f.cloneClass = factory.GetAttributeValue(QStringLiteral("serial_clone_compatibility")).toUInt();
    f.codeplugVersion = factory.GetAttributeValue(QStringLiteral("codeplug_version")).toInt();
    f.maxCodes = limit.GetAttributeValue(QStringLiteral("maxCodes")).toUInt();
    return f;
}

} // namespace kivo
