/*
 * Builds ordered lists of label keys with their localised texts and replaces the keys in a
 * finished report. The constant arrays fix both the entry numbers and the order; the table
 * builders look up the texts and keep that order, and apply then walks the table once from front
 * to back. Order is therefore part of the data: a key that is the beginning of another must stand
 * behind it. Texts are looked up anew for each table, so nothing is cached between reports.
 */
#include "reports/ReportLabels.h"

#include "platform/StringTable.h"

namespace kivo {

namespace {

// A key replaced by the text of an entry; with a value entry, by the format entry filled with the
// value entry's text (its "." turned into the decimal separator).
struct LabelKey {
    // A plain UTF-16 pointer lets the arrays be constexpr; the builders make the QString.
    const char16_t* key;
    int number;
    // 0 means that the label has no value entry, so entry 0 cannot serve as one.
    int valueNumber = 0;
};

// New keys must go before any shorter key they start with. "$#15 min" stands before "$#15"; the
// other way round, "$#15 min" would turn into the text of entry 493 followed by a leftover " min".
// The search is case-sensitive, so "$#ON" does not touch "$#On Battery Alert Tone", but it would
// break "$#ON/OFF" if it came first.
constexpr LabelKey kDetailed[] = {
    {u"$#Accessory Microphone Gain", 174}, {u"$#After conversation", 495}, {u"$#Alkaline", 226},
    {u"$#Alternate Battery Selection", 210}, {u"$#Audio Settings", 172}, {u"$#Auto Scan", 239},
    {u"$#Available Channels", 187}, {u"$#Back Light (Sec.)", 205}, {u"$#Backlight", 423}, {u"$#Bandwidth", 244},
    {u"$#Buttons", 158}, {u"$#Call Tone", 207}, {u"$#Channel #", 428}, {u"$#Channels", 229},
    {u"$#Codeplug Version", 155}, {u"$#Customized PL", 471}, {u"$#Compander", 537}, {u"$#Customized DPL", 525},
    {u"$#Detailed Report", 322}, {u"$#Disable All LEDs", 202}, {u"$#Disable Battery Save", 211},
    {u"$#Disable Restore Factory Default", 204}, {u"$#Disable Channel", 528}, {u"$#Disable", 414},
    {u"$#Enable Courtesy Over Beep", 488}, {u"$#Enable Programming Mode", 240}, {u"$#Enable", 415},
    {u"$#English", 541}, {u"$#Firmware Version", 154}, {u"$#Frequency Range (MHz)", 156},
    {u"$#Frequency(Index)", 431}, {u"$#Frequency", 426}, {u"$#General Settings", 198},
    {u"$#High Power only", 389}, {u"$#High", 192}, {u"$#iVOX Level", 176}, {u"$#Index", 293},
    {u"$#Keypad Beep", 178}, {u"$#Keypad Lock", 203}, {u"$#Low power only", 388}, {u"$#Low", 191},
    {u"$#Maximum Channel", 157}, {u"$#Medium", 182}, {u"$#MHz", 432}, {u"$#Microphone Gain", 173},
    {u"$#Monitor", 416}, {u"$#Name", 429}, {u"$#Nickel/LiIon", 227}, {u"$#No Operation", 422},
    {u"$#No PL/DPL code", 435}, {u"$#None", 427}, {u"$#On Battery Alert Tone", 487}, {u"$#ON/OFF", 341},
    {u"$#OFF", 220}, {u"$#Out of range", 510}, {u"$#ON", 539}, {u"$#PL Code 124 (Hz)", 472},
    {u"$#PL Code 125 (Hz)", 473}, {u"$#PL Code 126 (Hz)", 474}, {u"$#PL Code 127 (Hz)", 475},
    {u"$#PL Code 128 (Hz)", 476}, {u"$#PL Code 129 (Hz)", 477}, {u"$#PL Reverse Burst", 208},
    {u"$#PL/DPL Code", 235}, {u"$#Power Level", 245}, {u"$#Power Up Text", 201}, {u"$#Preset 1 Channel", 165},
    {u"$#Preset 1", 424}, {u"$#Preset 2 Channel", 166}, {u"$#Preset 2", 425}, {u"$#Prog 1 (URB)", 162},
    {u"$#Prog 2 (LLB)", 163}, {u"$#Prog 3 (LRB)", 164}, {u"$#PL Code 214", 518}, {u"$#PL Code 215", 519},
    {u"$#PL Code 216", 520}, {u"$#PL Code 217", 521}, {u"$#PL Code 218", 522}, {u"$#PL Code 219", 523},
    {u"$#Radio Information", 151}, {u"$#Receive/Transmit", 430}, {u"$#Receive", 232}, {u"$#Regional Code", 152},
    {u"$#Repeater ID Mode", 485}, {u"$#Repeater Power", 241}, {u"$#Repeater Station ID", 484},
    {u"$#Repeater/Talkaround", 421}, {u"$#Repeater", 238}, {u"$#Roger Beep Tone", 177},
    {u"$#Rx Frequency Range (MHz)", 490}, {u"$#Scan List Member", 188}, {u"$#Scan List", 184},
    {u"$#Scan/Nuisance Channel Delete", 417}, {u"$#Scramble Button", 339}, {u"$#Scramble code 1", 194},
    {u"$#Scramble code 2", 195}, {u"$#Scramble code 3", 196}, {u"$#Scramble", 237}, {u"$#Selectable", 340},
    {u"$#Serial Number", 153}, {u"$#Side Button 1", 160}, {u"$#Side Button 2", 161},
    {u"$#Talkaround Scan", 529}, {u"$#Talkaround Power", 398}, {u"$#Transmit Power", 447},
    {u"$#Transmit Timeout Timer (Sec.)", 206}, {u"$#Transmit", 236}, {u"$#Tx Frequency Range (MHz)", 489},
    {u"$#Tx Hangtime (Sec.)", 486}, {u"$#Tx Low Battery (Min.)", 505}, {u"$#Tx Power Selection", 419},
    {u"$#User selectable with 12.5 KHz as default", 289, 189}, {u"$#User selectable with 25 KHz as default", 290, 190},
    {u"$#User Selectable with high power as default", 295}, {u"$#User selectable with low power as default", 294},
    {u"$#VOX Level", 175}, {u"$#Voice Language", 527},
    {u"$#12.5 KHz only", 386, 189}, {u"$#12.5KHz", 433, 189},
    {u"$#15 min", 496}, {u"$#15", 493},
    {u"$#25 KHz only", 387, 190}, {u"$#25KHz", 434, 190},
    {u"$#30 min", 497}, {u"$#30", 494}, {u"$#45 min", 498}, {u"$#60 min", 499},
};

// Keys that come in pairs: with the " (default)" suffix first, then without.
constexpr LabelKey kHandoutFeatures[] = {
    {u"$#Call Tone", 221}, {u"$#Monitor", 416}, {u"$#Preset 1", 424}, {u"$#Preset 2", 425},
    {u"$#Scan/Nuisance Channel Delete", 417}, {u"$#No Operation", 422}, {u"$#Tx Power Selection", 419},
};

// The same order rule holds here: "$#Model Number" precedes "$#Model", which would otherwise leave
// " Number" behind the text of entry 436. These keys are replaced after the feature keys above.
constexpr LabelKey kHandoutPlain[] = {
    {u"$#Backlight", 423}, {u"$#Repeater/Talkaround", 421}, {u"$#Scramble", 237}, {u"$#Accessory Jack", 455},
    {u"$#Channel Selector", 445}, {u"$#Mira", 441}, {u"$#Customer Handout", 323}, {u"$#Down Button:", 318},
    {u"$#Li-Ion Battery Pack", 456}, {u"$#Menu Button:", 443}, {u"$#Menu Mode", 444}, {u"$#Microphone", 453},
    {u"$#Model Number", 452}, {u"$#Model", 436}, {u"$#Power/Volume Knob", 446}, {u"$#Prog 1 (URB)", 162},
    {u"$#Prog 2 (LLB)", 163}, {u"$#Prog 3 (LRB)", 164}, {u"$#Push-to-Talk (PTT)", 442}, {u"$#Harl", 437},
    {u"$#Scroll down the menu items/change channel", 448}, {u"$#Scroll up the menu items/change channel", 450},
    {u"$#Serial Number", 153}, {u"$#Sola", 438}, {u"$#Side Button 1 (SB1)", 160}, {u"$#Side Button 2 (SB2)", 161},
    {u"$#Spring Action Belt Clip", 454}, {u"$#Tri-Color LED", 451}, {u"$#Up Button:", 449}, {u"$#Vento", 413},
    {u"$#Pell", 509},
};

// The string table entry whose text is put behind a feature's name to mark it as the default.
enum { MsgDefaultSuffix = 459 };

} // namespace

ReportLabels::Table ReportLabels::detailed(const StringTable& strings, const QString& decimalSeparator)
{
    Table table;
    table.reserve(std::size(kDetailed));
    for (const LabelKey& k : kDetailed) {
        QString text;
        // Only the value gets the decimal separator, so full stops in the surrounding format text
        // survive. For "$#12.5KHz", if entry 189 reads "12.5" and the separator is ",", then
        // "12,5" is filled into entry 433.
        if (k.valueNumber) {
            QString value = strings.LoadString(k.valueNumber);
            value.replace(u'.', decimalSeparator);
            text = strings.Format(k.number, {value});
        } else {
            text = strings.LoadString(k.number);
        }
        table.append({QString::fromUtf16(k.key), text});
    }
    return table;
}

ReportLabels::Table ReportLabels::handout(const StringTable& strings)
{
    Table table;
    // The blank is part of the suffix, so it can be joined directly to a name, both here and for
    // the "$#(default)" mark at the end of the table.
    const QString suffix = QLatin1Char(' ') + strings.LoadString(MsgDefaultSuffix);
    for (const LabelKey& k : kHandoutFeatures) {
        const QString key = QString::fromUtf16(k.key);
        const QString text = strings.LoadString(k.number);
        // The longer key has to come first. If "$#Monitor" were replaced before "$#Monitor
        // (default)", the English " (default)" would stay in the report untranslated.
        table.append({key + QStringLiteral(" (default)"), text + suffix});
        table.append({key, text});
    }
    for (const LabelKey& k : kHandoutPlain)
        table.append({QString::fromUtf16(k.key), strings.LoadString(k.number)});
    // The mark of a default feature named by the installation's button list.
    table.append({QStringLiteral("$#(default)"), suffix});
    return table;
}

void ReportLabels::apply(QString& text, const Table& table)
{
    // The text is changed in place, one key after another, so a later key also searches what
    // earlier ones have put in; a replacement that contains a later key would be replaced again. A
    // key that does not occur changes nothing.
    for (const auto& [key, replacement] : table)
        text.replace(key, replacement);
}

} // namespace kivo
