/*
 * Translates feature names through a fixed table from English name to string number. The lookup
 * yields a number, and the string table turns it into text.
 */
#include "settings/ButtonFeatureNames.h"

namespace kivo {

namespace {

struct FeatureName {
    const char16_t* name;
    int number;
};

constexpr FeatureName kNames[] = {
    {u"Monitor", 416},      {u"Scan/Nuisance Channel Delete", 417}, {u"Call Tone", 207}, {u"Tx Power Selection", 419},
    {u"Scramble", 237},     {u"Repeater/Talkaround", 421},          {u"No Operation", 422}, {u"Backlight", 423},
    {u"Preset 1", 424},     {u"Preset 2", 425},                     {u"VOX", 2050},      {u"Keypad Lock", 2051},
    {u"Channel Announcement", 2052}, {u"Battery Level", 2053}, {u"iVOX", 2054},    {u"Emergency Alarm", 2055},
};

} // namespace

// The comparison is case-sensitive: "Monitor" gives 416, "monitor" gives 0. Zero means no number,
// so no table entry may use it.
int ButtonFeatureNames::numberOf(const QString& name)
{
    for (const FeatureName& f : kNames)
        if (name == QStringView(f.name))
            return f.number;
    return 0;
}

// A string the table lacks or holds empty also falls back to the name, so a feature is not shown
// blank.
QString ButtonFeatureNames::shown(const QString& name, const StringTable& strings)
{
    const int number = numberOf(name);
    const QString text = number ? strings.LoadString(number) : QString();
    return text.isEmpty() ? name : text;
}

} // namespace kivo
