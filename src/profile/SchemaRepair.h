#pragma once

#include <QList>
#include <QString>

namespace kivo {

class XmlDocument;
class XmlSchema;

// A radio's memory can hold values no profile may hold (a preset byte of 255, a count past its
// range, a firmware digit that is no hexadecimal digit). The profile made from it is repaired
// before it is validated: each value the schema refuses becomes the nearest one it accepts, so the
// radio still opens, and the list of repairs tells the user what changed. A preset that names no
// channel of this radio selects its first enabled channel, as the rules would.
class SchemaRepair {
public:
    struct Repaired {
        QString element;   // as a user reads it: "setting", "preset 2", "channel 5"
        QString attribute;
        QString before;
        QString after;
    };

    // Repairs the attribute values of profile (parsed, not yet validated) in place. Values the
    // facets cannot mend (a pattern of text) stay for the validation to refuse.
    static QList<Repaired> repair(XmlDocument& profile, const XmlSchema& schema);
    // One message for the user listing every repair.
    static QString describe(const QList<Repaired>& repaired);
};

} // namespace kivo
