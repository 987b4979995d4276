/*
 * Converts between an open profile document and a codeplug image, with XML as the step between.
 * SetVirtualCPData turns the image into XML text, passes it through ProcessChannelName and loads
 * it into the data model; GetVirtualCPData converts the XML of the validated document. Facts reads
 * single attributes straight from the document's tree, with no conversion.
 */
#include "transfer/DocumentImage.h"

#include "codeplug/CDataAdaptor.h"
#include "platform/CKivoCPSException.h"
#include "profile/CKivoCPSDoc.h"

namespace kivo::DocumentImage {

namespace {

CDataItem child(const CDataItem& root, const char* name)
{
    CDataItem item;
    root.GetChildByName(QString::fromLatin1(name), item);
    return item;
}

} // namespace

bool SetVirtualCPData(CKivoCPSDoc& doc, VirtualCP& image)
{
    try {
        QString text;
        // A failed conversion returns before LoadProfile is called, so the document's profile is
        // not replaced.
        if (!CDataAdaptor::VirtualCP2XML(image, text))
            return false;
        CDataItem::ProcessChannelName(text);
        return doc.DataModel().LoadProfile(text, false);
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CATCHED(e, "CKivoCPSDoc::SetVirtualCPData");
    }
}

bool GetVirtualCPData(CKivoCPSDoc& doc, VirtualCP& image, const RadioIdentity& identity)
{
    try {
        const CDataItem& root = doc.RootItem();
        // The order matters: the copy works on the document's tree, and the XML for the image is
        // taken from the document afterwards.
        if (child(root, "limit").GetFlagValue(QStringLiteral("disable_repeater_feature")))
            CDataItem::CopyReceiveToTransmit(root);
        return CDataAdaptor::XML2VirtualCP(doc.DataModel().ValidatedDocument().xml(), image, identity);
    } catch (CKivoCPSException& e) {
        KIVO_RETHROW_CAUGHT(e, "CKivoCPSDoc::GetVirtualCPData");
    }
}

ProfileFacts Facts(CKivoCPSDoc& doc)
{
    const CDataItem& root = doc.RootItem();
    const CDataItem factory = child(root, "factory_setting");
    const CDataItem limit = child(root, "limit");
    ProfileFacts f;
    f.model = factory.GetAttributeValue(QStringLiteral("model")).toString();
    f.cloneClass = factory.GetAttributeValue(QStringLiteral("serial_clone_compatibility")).toUInt();
    f.codeplugVersion = factory.GetAttributeValue(QStringLiteral("codeplug_version")).toInt();
    f.maxCodes = limit.GetAttributeValue(QStringLiteral("maxCodes")).toUInt();
    return f;
}

} // namespace kivo::DocumentImage
