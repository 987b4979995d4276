#pragma once

#include "profile/ProfileChange.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

class CKivoCPSDoc;
class ProfileFields;

// Whether the saved file will hold the values an edit set: saving may store a value otherwise
// (transmit follows receive on a model without repeater) or not at all (a field the profile's
// codeplug version does not keep). Nothing is written; the document goes through the storing
// steps, as a save would take it.
class SaveCheck {
public:
    struct Field {
        QString path;      // the element's position path (ProfileChange::pathOf)
        QString attribute;
    };

    // One warning per field whose value the saved profile would not hold, naming the field, both
    // values and, where known, why. Raises CKivoCPSException.
    static QStringList warnings(CKivoCPSDoc& document, const QList<Field>& fields, const ProfileFields& units);
    // Every value the saved file will hold otherwise than the document held before the storing steps
    // (before: ProfileChange::stateOf taken then), as a change of the document; empty when the saved
    // file would not load. Raises CKivoCPSException.
    static ProfileChange savedChanges(CKivoCPSDoc& document, const ProfileChange::State& before);
};

} // namespace kivo
