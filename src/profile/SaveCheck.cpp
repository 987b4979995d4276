/*
 * Loads the text of the saved profile afresh and compares it with what was edited. One entry point
 * turns each edited field that reads back differently into a warning, with a reason where one is
 * found; the other returns the changes between an earlier state and the saved profile. Both load
 * into a temporary data model, leaving the document's own model out of the comparison.
 */
#include "profile/SaveCheck.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/CKivoCPSDoc.h"
#include "profile/ProfileChange.h"
#include "profile/ProfileFields.h"
#include "xml/XmlDocument.h"

namespace kivo {

QStringList SaveCheck::warnings(CKivoCPSDoc& document, const QList<Field>& fields, const ProfileFields& units)
{
    struct Set {
        Field field;
        QString label;
        QString value;
        QString text;
    };
    QList<Set> set;
    const XmlNode edited = document.RootItem().element();
    for (const Field& f : fields) {
        const XmlNode element = ProfileChange::elementAt(edited, f.path);
        // A field whose path or attribute is absent from the edited profile has no value to
        // compare.
        if (element.isNull() || !element.hasAttribute(f.attribute))
            continue;
        set.append({f, ProfileFields::label(element, f.attribute), element.getAttribute(f.attribute),
                    units.text(element, f.attribute)});
    }
    if (set.isEmpty())
        return {};

    const QString text = document.SavedProfileText();
    XmlDocument stored; // the file as written, before a load brings in the installation's fields
    stored.loadXml(text);
    CRadioDataModel saved(document.DataModel().Environment());
    // A text that does not load yields no warnings, so an empty list does not prove that the
    // values match.
    if (!saved.LoadProfile(text, false))
        return {};
    CDataItem limit;
    document.RootItem().GetChildByName(QStringLiteral("limit"), limit);
    const bool withoutRepeater = limit.flagValue(QStringLiteral("disable_repeater_feature"));
    const StringTable& strings = StringTable::Process();
    QStringList warnings;
    for (const Set& s : set) {
        const XmlNode element = ProfileChange::elementAt(saved.RootItem().element(), s.field.path);
        const QString held = element.getAttribute(s.field.attribute);
        // Stored values are compared, not their display texts, which serve only for the message.
        if (held == s.value)
            continue;
        // Absence from the raw file is tested first and wins: a tx_ attribute missing there gets
        // FieldNotKept even when the repeater feature is disabled. With neither reason, the plain
        // message is used.
        QString why;
        const XmlNode file = ProfileChange::elementAt(stored.documentElement(), s.field.path);
        if (file.isNull() || !file.hasAttribute(s.field.attribute))
            why = strings.Format(Msg::FieldNotKept, {saved.ProfileCodeplugVersion()});
        else if (withoutRepeater && s.field.attribute.startsWith(QLatin1String("tx_")))
            why = strings.LoadString(Msg::TransmitFollowsReceive);
        const QString heldText = element.isNull() ? QString() : units.text(element, s.field.attribute);
        warnings << (why.isEmpty() ? strings.Format(Msg::SavedValueDiffers, {s.label, s.text, heldText})
                                   : strings.Format(Msg::SavedValueDiffersBecause, {s.label, s.text, heldText, why}));
    }
    return warnings;
}

ProfileChange SaveCheck::savedChanges(CKivoCPSDoc& document, const ProfileChange::State& before)
{
    CRadioDataModel saved(document.DataModel().Environment());
    if (!saved.LoadProfile(document.SavedProfileText(), false))
        return {};
    return ProfileChange::between(before, ProfileChange::stateOf(saved.RootItem()));
}

} // namespace kivo
