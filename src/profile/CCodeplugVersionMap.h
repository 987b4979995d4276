#pragma once

#include "xml/XmlDocument.h"

#include <QString>

namespace kivo {

// The fields one codeplug version has and another lacks, from the up/down-grade setting
// document: a profile of an older version is brought up to the installation's fields while it is
// edited and saved again without them.
class CCodeplugVersionMap {
public:
    // Builds "keepNode" and "addField_G<version>" under workRoot and returns the added fields:
    // shallow copies of the CPField / CPTag entries, once per name, newest version first.
    static XmlNodeList BuildFieldMap(XmlNode workRoot, const XmlDocument& upDownGradeSetting,
                                     const QString& regionName, int version);
    // Gives the profile the added fields (CPTag entries only for a new profile from a template).
    static void UpgradeFields(const XmlDocument& operable, const XmlNodeList& addedFields, bool isFile);
    // Takes the added fields off again before saving.
    static void takeOffFields(const XmlDocument& operable, const XmlNodeList& addedFields);
};

} // namespace kivo
