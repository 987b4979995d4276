// A profile file of arbitrary bytes, end to end as an opening runs it: decode (plain or scrambled),
// the acceptance check, parse, schema validation and the version map, with the installed schema
// and rule script. An accepted profile then goes through the rules (each attribute set to its own
// value, a channel and a frequency added and the first removed), the conversion to an image, and
// a save.
// Run: ./fuzz_profile_reader -max_total_time=300 -max_len=65536 corpus/profile_reader
#include "FuzzSupport.h"
#include "platform/CKivoCPSException.h"
#include "profile/CDataItem.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileEnvironment.h"
#include "settings/AppEnvironment.h"

#include <cstdint>

using namespace kivo;

namespace {

// Every attribute of the element and of its children, written back through its hook.
void touchAttributes(const CDataItem& item, int depth)
{
    for (const XmlNode& attribute : item.element().attributes()) {
        int a = 0, b = 0;
        try {
            CDataItem copy = item;
            copy.SetAttributeValue(attribute.nodeName(), attribute.nodeValue(), a, 1, b);
        } catch (const CKivoCPSException&) {
        }
    }
    if (depth > 2)
        return;
    const int count = std::min(item.GetChildCount(), 4);
    for (int i = 0; i < count; ++i) {
        CDataItem child;
        try {
            item.GetChildByIndex(i, child);
        } catch (const CKivoCPSException&) {
            continue;
        }
        touchAttributes(child, depth + 1);
    }
}

void editLists(const CDataItem& root)
{
    for (const char* list : {"channels", "frequencies"}) {
        try {
            CDataItem item;
            root.GetChildByName(QString::fromLatin1(list), item);
            int a = 0, b = 0;
            CDataItem added;
            if (item.CanAddChild())
                item.AddNewChild(added);
            if (item.element().baseName() == QStringLiteral("frequencies")) {
                item.AddFrequency(446100000u, 0, 0, 2, a, b);
                (void)item.CanDeleteFrequency(0);
            }
            if (item.GetChildCount() > 0)
                item.RemoveChildByIndex(0, a, 1, b);
        } catch (const CKivoCPSException&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProfileEnvironment& env = fuzz::profileEnvironment();
    const QString path = fuzz::writeInput(QStringLiteral("fuzz.rc9"), data, size);
    if (!CKivoCPSDoc::CheckProfileFile(path, env))
        return 0;
    CKivoCPSDoc doc(env);
    if (!doc.OnOpenDocument(path))
        return 0;
    touchAttributes(doc.RootItem(), 0);
    editLists(doc.RootItem());
    try {
        RadioIdentity identity;
        VirtualCP image = VirtualCP::cleared();
        doc.GetVirtualCPData(image, identity);
    } catch (const CKivoCPSException&) {
    }
    try {
        doc.Serialize(fuzz::scratchFolder() + QStringLiteral("/saved.rc9"));
    } catch (const CKivoCPSException&) {
    }
    return 0;
}
