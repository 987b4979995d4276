/*
 * Works out which features each programmable button may carry, and reads and writes the choice in
 * a profile. The constructor takes the radio's limits first, because load filters the installed
 * list by them; load then fills m_common, m_model and m_preset and derives m_names from the three.
 * Lookups go through first, which walks the lists by button, while changes go through write to the
 * EditFrontend, whose refusal becomes a false result and, where one is given, a message. Features,
 * call tone, scramble and keypad lock are attributes of the setting element; the presets are its
 * children, addressed by position.
 */
#include "profile/ButtonAssignments.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileOutline.h"
#include "profile/ProfileParts.h"

#include <QFile>

namespace kivo {

namespace {

const QString kSetting = QStringLiteral("setting");

// The English names of the list that the interface language translates, in this order.
const std::pair<const char*, int> kTranslated[] = {
    {"Monitor", 416},  {"Scan/Nuisance Channel Delete", 417}, {"Call Tone", 207}, {"Tx Power Selection", 419},
    {"Scramble", 237}, {"Repeater/Talkaround", 421},           {"No Operation", 422}, {"Backlight", 423},
    {"Preset 1", 424}, {"Preset 2", 425},
};

// Whole names only, as the list says: a longer name holding one of them keeps its own words.
QString translated(const QString& name)
{
    for (const auto& [english, number] : kTranslated)
        if (name == QLatin1String(english))
            return StringTable::Process().LoadString(number);
    // A name outside the table comes back as read. Translation happens while load runs, so after a
    // change of the interface language the names stay as they are until the next load.
    return name;
}

// The entries keep document order, which later decides both the order of the offered names and
// which entry a search meets first.
QList<ButtonAssignments::FeatureEntry> readSection(const XmlDocument& doc, const QString& region, const char* section)
{
    QList<ButtonAssignments::FeatureEntry> entries;
    for (const XmlNode& node : doc.selectNodes(QStringLiteral("//dfns:%1/dfns:%2/dfns:*").arg(region, QString::fromLatin1(section)))) {
        ButtonAssignments::FeatureEntry e;
        e.name = translated(node.getAttribute(QStringLiteral("Name")));
        // toInt gives 0 for a text that is no number. That is NoOperation, so load's filter passes
        // over such an entry.
        e.value = node.getAttribute(QStringLiteral("Value")).toInt();
        e.dependName = node.getAttribute(QStringLiteral("DependName"));
        e.dependType = node.getAttribute(QStringLiteral("DependType")).toInt();
        entries << e;
    }
    return entries;
}

} // namespace

// i is not checked and has to be 0 to ButtonCount - 1. The last column names the attribute of the
// setting element that holds the button's feature: stored(3), for example, reads lower_left_but.
const ButtonAssignments::Button& ButtonAssignments::button(int i)
{
    static const Button buttons[ButtonCount] = {
        {Side1Label, Side1, 160, "side1_but"},           {Side2Label, Side2, 161, "side2_but"},
        {ButtonALabel, ButtonA, 162, "upper_right_but"}, {ButtonBLabel, ButtonB, 163, "lower_left_but"},
        {ButtonCLabel, ButtonC, 164, "lower_right_but"},
    };
    return buttons[i];
}

const QList<ButtonAssignments::Dependent>& ButtonAssignments::dependents()
{
    static const QList<Dependent> pairs = {{ScrambleFeature, ScrambleLabel, Scramble, 339}, {CallToneFeature, CallToneLabel, CallTone, 207},
                                           {Preset1Feature, Preset1Label, Preset1, 165},    {Preset2Feature, Preset2Label, Preset2, 166}};
    return pairs;
}

// The pointer leads into the static list, so the caller does not own it. A feature without
// controls of its own, such as 7, gives null.
const ButtonAssignments::Dependent* ButtonAssignments::dependentOf(int feature)
{
    for (const Dependent& d : dependents())
        if (d.feature == feature)
            return &d;
    return nullptr;
}

// root is moved into m_root, so the body has to read m_root. The limits are taken once and kept,
// whereas the flags that offered checks are read from the profile at each call.
ButtonAssignments::ButtonAssignments(CDataItem root, EditFrontend& frontend) : m_root(std::move(root)), m_frontend(frontend)
{
    ProfileParts::reading("CButtonsView::GetDependValue", [this] {
        const CDataItem limit = ProfileParts::part(m_root, QStringLiteral("limit"));
        m_display = CDataItem::IsDisplayModel(m_root);
        m_maxCallTones = int(ProfileParts::number(limit, QStringLiteral("max_call_tones")));
        m_maxPresetButtons = int(ProfileParts::number(limit, QStringLiteral("maxPresetButtons")));
        // The profile holds a disable flag, so the lock exists when the number is 0.
        m_keypadLockExists = ProfileParts::number(limit, QStringLiteral("disable_keypad_lock_feature")) == 0;
        return 0;
    });
}

bool ButtonAssignments::load(const XmlDocument& buttonList, const QString& regionName, const QString& installPath)
{
    bool complete = !buttonList.isNull() && !buttonList.documentElement().isNull();
    if (complete) {
        try {
            m_common = readSection(buttonList, regionName, "COMMON");
            m_model = readSection(buttonList, regionName, m_display ? "DISPLAY" : "NONDISPLAY");
            m_preset = readSection(buttonList, regionName, "PREBUTTON");
            const XmlNode picture = buttonList.selectSingleNode(QStringLiteral("//dfns:%1/dfns:IMAGE/dfns:*").arg(regionName));
            // A region without an IMAGE child does not count as incomplete; one that names no
            // file, or a file that cannot be opened, does.
            if (!picture.isNull()) {
                const QString file = picture.getAttribute(m_display ? QStringLiteral("Display") : QStringLiteral("NonDisplay"));
                m_picture = installPath + QStringLiteral("/lib/") + file;
                QFile probe(m_picture);
                // An empty name would leave only the path of the lib folder, so it is tested apart
                // from the opening.
                if (file.isEmpty() || !probe.open(QIODevice::ReadOnly)) {
                    m_picture.clear();
                    complete = false;
                }
            }
        } catch (const CKivoCPSException&) {
            m_picture.clear();
            complete = false;
        }
    }
    // Runs after a failed read too, so that the sections read before the failure can still be
    // offered.
    for (int b = 0; b < ButtonCount; ++b) {
        QStringList& names = m_names[b];
        names.clear();
        const auto offer = [&](const QList<FeatureEntry>& list) {
            // The no-operation feature is held back here to be added at the end. A repeated name
            // is dropped, because choose finds a feature by its name alone and could not tell two
            // apart.
            for (const FeatureEntry& f : list)
                if (f.value != NoOperation && offered(f) && !names.contains(f.name))
                    names << f.name;
        };
        offer(m_common);
        if (b >= 2) {
            offer(m_model);
            // The limit is kept at 0 or above because mid takes a length of -1 as "all the rest",
            // which would offer every preset. With a limit of 1 only the first PREBUTTON entry is
            // offered.
            offer(m_preset.mid(0, std::max(0, m_maxPresetButtons)));
        }
        // The closing name is simply the last COMMON entry, so the installed list has to keep its
        // no-operation entry in that place.
        if (!m_common.isEmpty())
            names << m_common.last().name;
    }
    if (!complete)
        m_frontend.showMessage(Msg::FilesMissing);
    return complete;
}

// Two tests: a call tone needs at least one tone in the radio, and a feature that depends on a
// limit flag needs that flag in the right state.
bool ButtonAssignments::offered(const FeatureEntry& f) const
{
    if (f.value == CallToneFeature && m_maxCallTones <= 0)
        return false;
    if (f.dependName == QStringLiteral("none"))
        return true;
    try {
        const bool flag = ProfileParts::part(m_root, QStringLiteral("limit")).flagValue(f.dependName);
        // DependType picks the state wanted: with 1 the flag must be set, with 0 it must be clear.
        return f.dependType != 0 ? flag : !flag;
    } catch (const CKivoCPSException&) {
        return false; // a flag the radio does not report: the feature cannot be checked, so it is not offered
    }
}

// The first entry of the button's lists (in their order) that matches.
template <class Match>
const ButtonAssignments::FeatureEntry* ButtonAssignments::first(int button, Match&& match) const
{
    // The loop goes over pointers so that the lists are not copied and the entry returned lives in
    // a member list. It is valid until the next load replaces that list.
    for (const QList<FeatureEntry>* list : {&m_common, &m_model, &m_preset}) {
        for (const FeatureEntry& f : *list)
            if (match(f))
                return &f;
        if (button < 2)
            break; // the side buttons have the common list only
    }
    return nullptr;
}

const ButtonAssignments::FeatureEntry* ButtonAssignments::find(int button, const QString& name) const
{
    return first(button, [&](const FeatureEntry& f) { return f.name == name; });
}

const ButtonAssignments::FeatureEntry* ButtonAssignments::findValue(int button, int value) const
{
    return first(button, [&](const FeatureEntry& f) { return f.value == value; });
}

CDataItem ButtonAssignments::setting() const { return ProfileParts::part(m_root, kSetting); }

int ButtonAssignments::stored(int b) const
{
    return ProfileParts::reading("CButtonsView::GetAttribute",
                                 [&] { return int(ProfileParts::number(setting(), QString::fromLatin1(button(b).attribute))); });
}

// The second test matters because findValue searches all entries, including those the limits
// filtered out. With a limit of one preset button, a stored Preset2Feature may be found in
// m_preset and still give an empty name.
QString ButtonAssignments::storedName(int b) const
{
    const FeatureEntry* f = findValue(b, stored(b));
    return f && m_names[b].contains(f->name) ? f->name : QString();
}

// A refusal of 0 means that the caller wants no message; the false result is then the only sign.
bool ButtonAssignments::write(const CDataItem& item, const char* attribute, int value, int refusal)
{
    if (m_frontend.write(item, QString::fromLatin1(attribute), qint32(value)))
        return true;
    if (refusal)
        m_frontend.showMessage(refusal);
    return false;
}

// Needs the names that load builds: with empty lists any stored feature counts as not offered and
// is switched off.
bool ButtonAssignments::keepOffered(int b)
{
    if (!storedName(b).isEmpty())
        return true;
    return write(setting(), button(b).attribute, NoOperation, 0);
}

// name has to be in the translated form that names returns, since readSection stored the entries
// that way.
bool ButtonAssignments::choose(int b, const QString& name)
{
    const FeatureEntry* f = find(b, name);
    if (!f) {
        m_frontend.showMessage(Msg::FilesMissing);
        return false;
    }
    return write(setting(), button(b).attribute, f->value, 281);
}

bool ButtonAssignments::keypadLock() const
{
    return ProfileParts::reading("CButtonsView::GetKeyLockValue", [&] { return ProfileParts::number(setting(), QStringLiteral("keypadLock")) != 0; });
}

bool ButtonAssignments::setKeypadLock(bool on) { return write(setting(), "keypadLock", on ? 1 : 0, Msg::InvalidValue); }

// The row of a text is the value that scramble returns and setScramble stores.
QStringList ButtonAssignments::scrambleTexts() const
{
    const StringTable& strings = StringTable::Process();
    return {strings.LoadString(340), strings.LoadString(341)};
}

int ButtonAssignments::scramble() const
{
    return ProfileParts::reading("CButtonsView::GetAttribute",
                                 [&] { return ProfileParts::number(setting(), QStringLiteral("disableSelectableScramble")) != 0 ? 1 : 0; });
}

bool ButtonAssignments::setScramble(int item) { return write(setting(), "disableSelectableScramble", item, Msg::InvalidValue); }

// Row 0 is text 220 and row n belongs to tone n, so rows and stored values match without
// conversion. With three tones there are four texts, the last being text 221 followed by 3.
QStringList ButtonAssignments::callToneTexts() const
{
    const StringTable& strings = StringTable::Process();
    QStringList texts = {strings.LoadString(220)};
    for (int n = 1; n <= m_maxCallTones; ++n)
        texts << StringTable::FormatText(QStringLiteral("%s %d"), {strings.LoadString(221), n});
    return texts;
}

int ButtonAssignments::callTone() const
{
    return ProfileParts::reading("CButtonsView::GetAttribute", [&] { return int(ProfileParts::number(setting(), QStringLiteral("callTone"))); });
}

bool ButtonAssignments::setCallTone(int item) { return write(setting(), "callTone", item, Msg::InvalidValue); }

CDataItem ButtonAssignments::presetItem(int preset) const { return ProfileParts::childAt(setting(), preset); }

// Disabled channels are left out, so a row is not a channel index. With channels 0 to 3 in use and
// 1 disabled the result is 0, 2, 3, and row 1 means channel 2.
QList<int> ButtonAssignments::presetChannels() const
{
    return ProfileParts::reading("CButtonsView::AddPreComboList", [&] {
        QList<int> rows;
        const CDataItem channels = ProfileParts::part(m_root, QStringLiteral("channels"));
        const int count = ProfileOutline::channelCount(m_root);
        for (int c = 0; c < count; ++c)
            if (ProfileParts::number(ProfileParts::childAt(channels, c), QStringLiteral("disable_channel")) == 0)
                rows << c;
        return rows;
    });
}

QStringList ButtonAssignments::presetNames() const
{
    QStringList names;
    const CDataItem channels = ProfileParts::part(m_root, QStringLiteral("channels"));
    for (int c : presetChannels())
        names << ProfileParts::text(ProfileParts::childAt(channels, c), QStringLiteral("name"));
    return names;
}

// A stored channel that is disabled or beyond the channels in use is not among the rows, and
// indexOf gives -1.
int ButtonAssignments::presetRow(int preset) const
{
    const int channel = ProfileParts::reading("CButtonsView::SetPreComboSel",
                                              [&] { return int(ProfileParts::number(presetItem(preset), QStringLiteral("channel"))); });
    return int(presetChannels().indexOf(channel));
}

// By row, so that of two channels with one name the one chosen is taken.
bool ButtonAssignments::choosePreset(int preset, int row)
{
    const QList<int> channels = presetChannels();
    // A row outside the list, such as the -1 of presetRow, is turned down without a message.
    if (row < 0 || row >= channels.size())
        return false;
    return write(presetItem(preset), "channel", channels.at(row), 282);
}

// The fourth character of the model text decides. A shorter text leaves digit a null character,
// which matches neither 4 nor 5, and so gets the second set.
QList<int> ButtonAssignments::defaults() const
{
    const ModelCode model = CDataItem::modelCodeOf(m_root);
    const QChar digit = model.text().size() > 3 ? model.text().at(3) : QChar();
    if ((digit == u'4' || digit == u'5') && !model.lacksExtraButtons())
        return {7, 4, Preset1Feature, Preset2Feature, 11};
    return {7, 4, CallToneFeature, Preset1Feature, Preset2Feature};
}

// The members of missingButtons index wanted directly, so they have to be 0 to ButtonCount - 1.
bool ButtonAssignments::reset(const QSet<int>& missingButtons)
{
    QList<int> wanted = defaults();
    for (int b : missingButtons)
        wanted[b] = NoOperation;
    bool ok = true;
    QList<int> now;
    for (int b = 0; b < ButtonCount; ++b)
        now << stored(b);
    // Buttons already at their defaults are left alone, which spares the profile the switching off
    // and on again.
    if (now != wanted) {
        // all off first, so that no feature is on two buttons on the way
        for (int b = 0; b < ButtonCount; ++b)
            ok = write(setting(), button(b).attribute, NoOperation, 0) && ok;
        // The write stands before "&& ok" so that it runs even after an earlier refusal; the other
        // way round, the first failure would skip the remaining buttons.
        for (int b = 0; b < ButtonCount; ++b)
            ok = write(setting(), button(b).attribute, wanted[b], 281) && ok;
    }
    if (callTone() != 0)
        ok = setCallTone(0) && ok;
    if (scramble() != 0)
        ok = setScramble(0) && ok;
    const QList<int> channels = presetChannels();
    if (!channels.isEmpty()) {
        // These are rows, not channel indexes. With a single enabled channel both presets select
        // it.
        ok = choosePreset(0, 0) && ok;
        ok = choosePreset(1, channels.size() >= 2 ? 1 : 0) && ok;
    }
    return ok;
}

} // namespace kivo
