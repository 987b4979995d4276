/*
 * Reads a region's button features into four lists and looks them up by value or by name. The
 * private all() joins the lists in a fixed order, and the lookups run over it, so that order
 * decides which feature wins when values or names repeat.
 */
#include "settings/ButtonFeatures.h"

#include "platform/StringTable.h"
#include "settings/ButtonFeatureNames.h"
#include "xml/XmlDocument.h"

namespace kivo {

namespace {

QList<ButtonFeatures::Feature> section(const XmlDocument& doc, const QString& region, const char* name,
                                       const StringTable& strings)
{
    QList<ButtonFeatures::Feature> features;
    // Selects the elements directly below the section, whatever their tag. The region becomes an
    // element name in the path, so it must be a valid one.
    for (const XmlNode& node :
         doc.selectNodes(QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(region, QString::fromLatin1(name)))) {
        ButtonFeatures::Feature f;
        f.englishName = node.getAttribute(QStringLiteral("Name"));
        f.name = ButtonFeatureNames::shown(f.englishName, strings);
        // A missing or non-numeric Value becomes 0, as toInt does on failure; DependType behaves
        // the same.
        f.value = node.getAttribute(QStringLiteral("Value")).toInt();
        f.dependName = node.getAttribute(QStringLiteral("DependName"));
        f.dependType = node.getAttribute(QStringLiteral("DependType")).toInt();
        features << f;
    }
    return features;
}

} // namespace

ButtonFeatures ButtonFeatures::fromDocument(const XmlDocument& buttonList, const QString& regionName,
                                            const StringTable& strings)
{
    ButtonFeatures f;
    // An empty region would leave the path without an element name.
    if (buttonList.isNull() || regionName.isEmpty())
        return f;
    f.common = section(buttonList, regionName, "COMMON", strings);
    f.display = section(buttonList, regionName, "DISPLAY", strings);
    f.nonDisplay = section(buttonList, regionName, "NONDISPLAY", strings);
    f.preset = section(buttonList, regionName, "PREBUTTON", strings);
    return f;
}

bool ButtonFeatures::isEmpty() const { return all().isEmpty(); }

// The pointers lead into this object's own lists, so they hold only while the object lives and the
// lists stay unchanged.
QList<const ButtonFeatures::Feature*> ButtonFeatures::all() const
{
    QList<const Feature*> list;
    for (const QList<Feature>* s : {&common, &display, &nonDisplay, &preset})
        for (const Feature& f : *s)
            list << &f;
    return list;
}

QString ButtonFeatures::name(int value) const
{
    for (const Feature* f : all())
        if (f->value == value)
            return f->name;
    return QString();
}

// An exact match returns at once, even after shorter fits were noted. Otherwise the beginnings
// count: with "Preset 1" and "Preset 2" under different values, "Preset" fits both and gives
// nothing, while "Preset 1" gives its own value.
std::optional<int> ButtonFeatures::value(const QString& name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<int> begun;
    bool several = false;
    for (const Feature* f : all()) {
        for (const QString& n : {f->name, f->englishName}) {
            if (n.compare(wanted, Qt::CaseInsensitive) == 0)
                return f->value;
            if (n.startsWith(wanted, Qt::CaseInsensitive)) {
                // Fits that share a value are no conflict, so a feature whose shown and English
                // names both begin with the text still counts once.
                several = several || (begun && *begun != f->value);
                begun = f->value;
            }
        }
    }
    if (several)
        return std::nullopt;
    return begun;
}

// Features of different lists can share a shown name; the first one sets its place.
QStringList ButtonFeatures::names() const
{
    QStringList list;
    for (const Feature* f : all())
        if (!list.contains(f->name))
            list << f->name;
    return list;
}

} // namespace kivo
