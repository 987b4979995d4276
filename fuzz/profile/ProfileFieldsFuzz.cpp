// A value typed for a profile field, as kivocps-cli edit reads it: the first byte picks the field
// (every attribute of the settings, the first channel and the first frequency entry), the rest is
// the text; what parses is stored, then read back as a user reads it.
// Run: ./fuzz_profile_fields -max_total_time=300 corpus/profile_fields
#include "TemplateProfile.h"
#include "profile/CKivoCPSDoc.h"
#include "platform/StringTable.h"
#include "profile/ProfileFields.h"
#include "settings/AppEnvironment.h"
#include "settings/ButtonFeatures.h"

#include <cstdint>

using namespace kivo;

namespace {

struct Field {
    XmlNode element;
    QString attribute;
};

QList<Field> allFields(const CDataItem& root)
{
    QList<Field> fields;
    const auto add = [&](const XmlNode& element) {
        if (element.isNull())
            return;
        for (const XmlNode& a : element.attributes())
            fields.append({element, a.nodeName()});
    };
    for (const XmlNode& child : ProfileFields::elementsOf(root.element())) {
        add(child);
        add(ProfileFields::firstElement(child, QStringLiteral("channel")));
        add(ProfileFields::firstElement(child, QStringLiteral("frequency")));
    }
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CKivoCPSDoc& doc = fuzz::templateProfile();
    static const ProfileFields fields(doc.RootItem(), ButtonFeatures::fromDocument(fuzz::installation().settings().buttonList,
                                                                                   fuzz::installation().regionName(),
                                                                                   StringTable::Process()));
    static const QList<Field> all = allFields(doc.RootItem());
    if (all.isEmpty())
        __builtin_trap();
    const Field& f = all[data[0] % all.size()];
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString error;
    const std::optional<QString> stored = fields.parse(f.element, f.attribute, typed, &error);
    if (!stored && error.isEmpty())
        __builtin_trap(); // a refusal always says why
    if (stored)
        (void)fields.text(f.element, f.attribute, *stored);
    (void)fields.refusedValue(f.element, f.attribute, typed);
    return 0;
}
