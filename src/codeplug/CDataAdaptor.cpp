/*
 * Converts a codeplug image to profile XML and back. Both directions walk the same attribute
 * tables, in which an entry pairs a getter giving the attribute's text with an optional setter
 * storing it. Writing checks the serial number, makes channel names unique in the caller's image
 * and parses its own result before handing it out. Reading takes factory settings, limits,
 * settings, presets, channels and frequencies in that order, because earlier values decide how
 * later ones are read: maxCodes selects the custom code attributes, and synth_base_int_part enters
 * the frequency encoding.
 */
#include "codeplug/CDataAdaptor.h"

#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CustomCodeGroups.h"
#include "platform/CKivoCPSException.h"
#include "platform/CodePage.h"
#include "platform/MessageNumbers.h"
#include "xml/XmlDocument.h"
#include "xml/XmlException.h"
#include "xml/XmlNames.h"

#include <QList>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

namespace kivo {

namespace {

// ---- value forms

// The leading digits of text in base 10 or 16; none gives 0, too many saturate.
quint32 leadingNumber(const QString& text, int base)
{
    // The sum is held in 64 bits and capped after each digit, so even 0xFFFFFFFF * 16 + 15 cannot
    // wrap. The text 12ab gives 12 in base 10 and 0x12AB, or 4779, in base 16. A sign or a leading
    // blank stops the loop at once and gives 0.
    quint64 value = 0;
    for (QChar c : text) {
        // QChar::isDigit() also accepts the digits of other scripts, for which subtracting '0'
        // would give a wrong number; hence the ASCII limit.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F' ? c.toUpper().unicode() - 'A' + 10
                                                                                   : -1;
        if (digit < 0)
            break;
        value = std::min<quint64>(value * quint64(base) + quint64(digit), 0xFFFFFFFFull);
    }
    return quint32(value);
}

QString escaped(QString value)
{
    // The ampersand goes first; later it would escape the ampersands of the other entities a
    // second time.
    return value.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

// A fixed-width 8-bit text of the image: up to its first zero byte, trimmed, escaped.
QString textValue(const char* bytes, int width)
{
    // The length search stops at width, so a field filled to its last byte needs no terminator.
    const QByteArray raw(bytes, int(qstrnlen(bytes, uint(width))));
    return escaped(CodePage::toUnicode(raw, CodePage::processCodePage()).trimmed());
}

void fillText(char* field, int width, const QString& value)
{
    // Clearing the whole field first removes the rest of a longer old text and pads the new one
    // with zero bytes. A value of width bytes or more is cut at width and has no terminator, which
    // textValue allows for.
    std::memset(field, 0, size_t(width));
    const QByteArray bytes = CodePage::fromUnicode(value, CodePage::processCodePage());
    std::memcpy(field, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), width)));
}

QString characterValue(char c)
{
    // A zero byte is written as an empty attribute, which firstCharacter turns back into zero.
    return c ? CodePage::toUnicode(QByteArray(1, c), CodePage::processCodePage()) : QString();
}

char firstCharacter(const QString& value)
{
    // The appended zero byte keeps index 0 valid when the code page conversion yields no bytes.
    return value.isEmpty() ? '\0' : CodePage::fromUnicode(value.left(1), CodePage::processCodePage()).append('\0')[0];
}

// A hexadecimal digit character as its value; anything else is -1 (written unsigned).
quint32 hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return quint32(c - '0');
    if (c >= 'A' && c <= 'F')
        return quint32(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return quint32(c - 'a' + 10);
    return 0xFFFFFFFFu;
}

// ---- attribute tables, shared by both directions so that names and order cannot drift apart

using Getter = std::function<QString(const VirtualCP&, int)>;
using Setter = std::function<void(VirtualCP&, int, const QString&)>;
// One XML attribute and its place in the image. The int is the channel or frequency index and is
// ignored by entries of the image itself. What get returns goes between the quotes unchanged, so a
// getter has to escape its text where that is needed.
struct Attr {
    QString name;
    Getter get;
    Setter set; // empty: written only
};
using Attrs = QList<Attr>;

// How a record type is reached from the image: the image itself, channel j, frequency entry j.
template <class R> struct Rec;
// The index is ignored here, which lets number, flag and text serve the image and its records with
// the same code. The other two specializations do not check j, so the loops over channels and
// frequencies must keep it within the arrays.
template <> struct Rec<VirtualCP> {
    static VirtualCP& at(VirtualCP& i, int) { return i; }
    static const VirtualCP& at(const VirtualCP& i, int) { return i; }
};
template <> struct Rec<VirtualCP::Channel> {
    static VirtualCP::Channel& at(VirtualCP& i, int j) { return i.channels[j]; }
    static const VirtualCP::Channel& at(const VirtualCP& i, int j) { return i.channels[j]; }
};
template <> struct Rec<VirtualCP::FrequencyEntry> {
    static VirtualCP::FrequencyEntry& at(VirtualCP& i, int j) { return i.frequencies[j]; }
    static const VirtualCP::FrequencyEntry& at(const VirtualCP& i, int j) { return i.frequencies[j]; }
};

template <class R, class T> Attr number(const char* name, T R::*m, int base = 10)
{
    // The parsed number is narrowed to the field's type: 300 read into a quint8 is stored as 44.
    return {QString::fromLatin1(name),
            [m](const VirtualCP& i, int j) { return QString::number(quint32(Rec<R>::at(i, j).*m)); },
            [m, base](VirtualCP& i, int j, const QString& v) { Rec<R>::at(i, j).*m = T(leadingNumber(v, base)); }};
}

template <class R> Attr flag(const char* name, quint8 R::*m)
{
    Attr a = number(name, m);
    // Just the exact text 1 sets the flag; an empty text, 01 or true clears it. The getter stays
    // that of number and writes the stored byte.
    a.set = [m](VirtualCP& i, int j, const QString& v) { Rec<R>::at(i, j).*m = v == u"1" ? 1 : 0; };
    return a;
}

template <class R, int N> Attr text(const char* name, char (R::*m)[N])
{
    return {QString::fromLatin1(name), [m](const VirtualCP& i, int j) { return textValue(Rec<R>::at(i, j).*m, N); },
            [m](VirtualCP& i, int j, const QString& v) { fillText(Rec<R>::at(i, j).*m, N, v); }};
}

Attr character(const char* name, char VirtualCP::*m)
{
    return {QString::fromLatin1(name), [m](const VirtualCP& i, int) { return characterValue(i.*m); },
            [m](VirtualCP& i, int, const QString& v) { i.*m = firstCharacter(v); }};
}

// Written as the value of the hexadecimal digit, read back as the first character of "%X".
Attr hexDigit(const char* name, char VirtualCP::*m)
{
    return {QString::fromLatin1(name), [m](const VirtualCP& i, int) { return QString::number(hexDigitValue(i.*m)); },
            [m](VirtualCP& i, int, const QString& v) {
                // A stored 'B' is written as 11, and reading turns 11 into b and then 'B'. Above
                // 15 just the leading hexadecimal digit remains: 20 is 14 in base 16 and is stored
                // as '1'.
                i.*m = QByteArray::number(leadingNumber(v, 10), 16).toUpper()[0];
            }};
}

Attr button(const char* name, int code)
{
    return {QString::fromLatin1(name), [code](const VirtualCP& i, int) { return QString::number(i.buttonCode(code)); },
            [code](VirtualCP& i, int, const QString& v) { i.setButtonCode(code, quint8(leadingNumber(v, 10))); }};
}

Attr customCode(int nameNumber, int slot)
{
    // Both code groups use the PLcode prefix and one array. Slots 0 to CodesPerGroup - 1 hold the
    // group starting at FirstPlCode, the next CodesPerGroup slots the one starting at
    // FirstDplCode.
    return {QStringLiteral("PLcode%1").arg(nameNumber),
            [slot](const VirtualCP& i, int) { return QString::number(i.customCodes[slot]); },
            [slot](VirtualCP& i, int, const QString& v) { i.customCodes[slot] = quint16(leadingNumber(v, 10)); }};
}

Attr constant(const char* name, const char* value)
{
    // The lambda keeps just the pointer, so value must outlive the table, as a string literal
    // does.
    return {QString::fromLatin1(name), [value](const VirtualCP&, int) { return QString::fromLatin1(value); }, {}};
}

// Limits the element counts to what the image holds.
Attr count(const char* name, quint8 VirtualCP::*m, int held)
{
    Attr a = number(name, m);
    // Only the written value is capped: with room for 16 elements, a stored 20 would be written as
    // 16. The setter is still the one from number.
    a.get = [m, held](const VirtualCP& i, int) { return QString::number(std::min<int>(i.*m, held)); };
    return a;
}

const Attrs& factoryAttributes()
{
    using V = VirtualCP;
    // Built on the first call and shared from then on; the order of the entries is the order of
    // the written attributes.
    static const Attrs attrs = {
        number("serial_clone_compatibility", &V::serial_clone_compatibility),
        character("firmware_phase", &V::firmware_phase),
        hexDigit("firmware_version", &V::firmware_version),
        hexDigit("firmware_revision", &V::firmware_revision),
        character("codeplug_phase", &V::codeplug_phase),
        number("codeplug_version", &V::codeplug_version, 16),
        number("codeplug_dev_version", &V::codeplug_dev_version, 16),
        {QStringLiteral("model"), [](const V& i, int) { return i.modelCode().text(); },
         [](V& i, int, const QString& v) { ModelCode(v).toBytes(i.model); }},
        text("serial", &V::serial),
        number("synth_base_int_part", &V::synth_base_int_part),
        constant("sub_region", "0"),
    };
    return attrs;
}

const Attrs& limitAttributes()
{
    using V = VirtualCP;
    static const Attrs attrs = {
        count("maxChannels", &V::maxChannels, V::ChannelCount),
        count("max_valid_freqs", &V::max_valid_freqs, V::FrequencyCount),
        number("start_freq", &V::start_freq),
        number("end_freq", &V::end_freq),
        flag("disable_time_out_timer", &V::disable_time_out_timer),
        flag("disable_keypad_beep_feature", &V::disable_keypad_beep_feature),
        flag("disable_roger_beep_feature", &V::disable_roger_beep_feature),
        flag("disable_busy_led_mode", &V::disable_busy_led_mode),
        flag("enable_reverse_burst", &V::enable_reverse_burst),
        flag("disable_vox_feature", &V::disable_vox_feature),
        flag("disable_ivox_feature", &V::disable_ivox_feature),
        flag("disable_scramble_feature", &V::disable_scramble_feature),
        flag("disable_battery_save_feature", &V::disable_battery_save_feature),
        flag("factory_reset_disable", &V::factory_reset_disable),
        flag("disable_scan_mode", &V::disable_scan_mode),
        number("max_call_tones", &V::max_call_tones),
        number("maxPresetButtons", &V::maxPresetButtons),
        number("maxCodes", &V::maxCodes),
        flag("power_cntrl_enabled", &V::power_cntrl_enabled),
        flag("backlight_button_enabled", &V::backlight_button_enabled),
        flag("programming_mode_enabled", &V::programming_mode_enabled),
        flag("call_feature_disable", &V::call_feature_disable),
        flag("monitor_feature_disable", &V::monitor_feature_disable),
        flag("disable_keypad_lock_feature", &V::disable_keypad_lock_feature),
        flag("disable_repeater_feature", &V::disable_repeater_feature),
        flag("disable_channel_enable", &V::disable_channel_enable),
        flag("talkaround_scan_enable", &V::talkaround_scan_enable),
        flag("voice_chip_enable", &V::voice_chip_enable),
    };
    return attrs;
}

// The customized code groups exist from 123 and from 214 codes on.
Attrs settingAttributes(quint32 maxCodes)
{
    using V = VirtualCP;
    // Unlike the static tables this one is built for each call, since its length depends on
    // maxCodes. Custom codes of a group that maxCodes leaves out are neither written nor changed
    // by reading.
    Attrs attrs = {
        text("password", &V::password),
        flag("disableLED", &V::disableLED),
        flag("disableRestoreFactoryDefault", &V::disableRestoreFactoryDefault),
        flag("backlight_enabled", &V::backlight_enabled),
        number("timeoutTimer", &V::timeoutTimer),
        flag("reverseBurst", &V::reverseBurst),
        number("vox_level", &V::vox_level),
        number("ivol_level", &V::ivol_level),
        number("microphoneGain", &V::microphoneGain),
        number("accessoryMicrophoneGain", &V::accessoryMicrophoneGain),
        flag("batteryType", &V::batteryType),
        flag("disableBatterySave", &V::disableBatterySave),
        button("side1_but", Side1Button),
        button("side2_but", Side2Button),
        button("upper_right_but", UpperRightButton),
        button("lower_left_but", LowerLeftButton),
        button("lower_right_but", LowerRightButton),
        number("numberChannels", &V::numberChannels),
        number("voice_language", &V::voice_language),
    };
    using namespace CustomCodeGroups;
    if (hasCustomizedPl(maxCodes))
        for (int k = 0; k < CodesPerGroup; ++k)
            attrs << customCode(FirstPlCode + k, k);
    if (hasCustomizedDpl(maxCodes))
        for (int k = 0; k < CodesPerGroup; ++k)
            attrs << customCode(FirstDplCode + k, CodesPerGroup + k);
    attrs << text("powerupString", &V::powerupString) << flag("rogerBeepTone", &V::rogerBeepTone)
          << flag("disableSelectableScramble", &V::disableSelectableScramble)
          << number("backlight_timeout", &V::backlight_timeout) << number("callTone", &V::callTone)
          << flag("keypadLock", &V::keypadLock) << flag("keypadBeep", &V::keypadBeep);
    return attrs;
}

const Attrs& channelAttributes()
{
    using C = VirtualCP::Channel;
    // The entry in_scanlist goes through methods of the image instead of a member pointer. On
    // reading, any number but 0 puts the channel in the list, whereas flag accepts just the text
    // 1.
    static const Attrs attrs = {
        number("rx_freq_ndx", &C::rx_freq_ndx),
        number("rx_code", &C::rx_code),
        number("tx_freq_ndx", &C::tx_freq_ndx),
        number("tx_code", &C::tx_code),
        flag("rx_bw", &C::rx_bw),
        flag("tx_bw", &C::tx_bw),
        flag("talkaround_power", &C::talkaround_power),
        flag("repeater_power", &C::repeater_power),
        flag("repeater", &C::repeater),
        flag("autoScan", &C::autoScan),
        number("scramble_code", &C::scramble_code),
        text("name", &C::name),
        flag("disable_channel", &C::disable_channel),
        flag("talkaround_scan", &C::talkaround_scan),
        {QStringLiteral("in_scanlist"), [](const VirtualCP& i, int j) { return QString::number(i.inScanList(j)); },
         [](VirtualCP& i, int j, const QString& v) { i.setInScanList(j, leadingNumber(v, 10) != 0); }},
    };
    return attrs;
}

const Attrs& frequencyAttributes()
{
    using F = VirtualCP::FrequencyEntry;
    auto lowBits = [](const char* name, quint8 F::*m) {
        Attr a = number(name, m);
        // Just the two lowest bits are written, so a stored 6 appears as 2.
        a.get = [m](const VirtualCP& i, int j) { return QString::number(i.frequencies[j].*m & 3); };
        return a;
    };
    static const Attrs attrs = {
        {QStringLiteral("freq"),
         [](const VirtualCP& i, int j) { return QString::number(decodeFrequency(i.frequencies[j], i.synth_base_int_part)); },
         [](VirtualCP& i, int j, const QString& v) {
             encodeFrequency(i.frequencies[j], double(leadingNumber(v, 10)), i.synth_base_int_part);
         }},
        lowBits("bandwidth", &F::bandwidth),
        lowBits("power_level", &F::power_level),
        number("compander_lle_mode", &F::compander_lle_mode),
    };
    return attrs;
}

QString attributeText(const Attrs& attrs, const VirtualCP& image, int index = 0)
{
    QString out;
    for (const Attr& a : attrs)
        out += a.name + QStringLiteral("=\"") + a.get(image, index) + QStringLiteral("\" ");
    return out;
}

void readAttributes(const XmlNode& node, const Attrs& attrs, VirtualCP& image, int index = 0)
{
    // A field is assigned even if its attribute is empty, which puts 0 into numbers and flags.
    // Entries without a setter, such as sub_region, are passed over.
    for (const Attr& a : attrs)
        if (a.set)
            a.set(image, index, node.getAttribute(a.name));
}

XmlNode nextElement(XmlNode node)
{
    // Line breaks and tabs between elements can appear as text nodes, which are stepped over here.
    // After the last element the result is null, and that ends the callers' loops.
    do
        node = node.nextSibling();
    while (!node.isNull() && node.nodeType() != XmlNodeType::Element);
    return node;
}

XmlNode requiredNode(const XmlDocument& doc, const QString& xpath)
{
    // For elements the conversion cannot do without. XML2VirtualCP catches the exception, which
    // carries the path that found nothing; a text that did not parse ends up here too.
    XmlNode node = doc.selectSingleNode(xpath);
    if (node.isNull())
        throw XmlException(QStringLiteral("Object required"), QStringLiteral("no node %1").arg(xpath));
    return node;
}

// Channels sharing a name get "CHAN 0c" / "CHAN c" with a counter over the whole conversion.
void repairDuplicateNames(VirtualCP& image)
{
    const int count = image.channelCount();
    auto taken = [&](const char* name) {
        for (int k = 0; k < count; ++k)
            if (std::memcmp(image.channels[k].name, name, 8) == 0)
                return true;
        return false;
    };
    int counter = 1;
    // The first holder of a name keeps it. Of three channels called AB, the second becomes CHAN 01
    // and the third CHAN 02; if some other channel already had the name CHAN 01, they would get 02
    // and 03. As taken() looks at later channels too, a new name cannot clash with one still to be
    // visited.
    for (int i = 1; i < count; ++i) {
        for (int k = 0; k < i; ++k) {
            if (std::memcmp(image.channels[i].name, image.channels[k].name, 8) != 0)
                continue;
            char candidate[8];
            do {
                // Names are compared over all eight bytes, so the bytes behind the text must be
                // zero, as fillText leaves them.
                std::memset(candidate, 0, sizeof candidate);
                const QByteArray name = (counter < 10 ? QByteArray("CHAN 0") : QByteArray("CHAN "))
                                        + QByteArray::number(counter);
                // CHAN 01 has seven characters and CHAN 100 fills all eight; the limit keeps a
                // longer one inside the buffer.
                std::memcpy(candidate, name.constData(), size_t(std::min<qsizetype>(name.size(), 8)));
                ++counter;
            } while (taken(candidate));
            std::memcpy(image.channels[i].name, candidate, 8);
        }
    }
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace


// Tests ten characters from left to right: three digits, a capital except O, two capitals except O
// and I, a digit or capital, a digit, and two that are digits or capitals except O and I.
// 123ABC4567 passes, while 123AOC4567 fails at its fifth character. A zero byte fails each test
// and && stops there, so a shorter terminated text is not read past its end.
bool CDataAdaptor::isSerialNumberValid(const char* s)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto capitalNotOI = [&](char c) { return capital(c) && c != 'O' && c != 'I'; };
    return digit(s[0]) && digit(s[1]) && digit(s[2]) && capital(s[3]) && s[3] != 'O' && capitalNotOI(s[4])
           && capitalNotOI(s[5]) && (digit(s[6]) || capital(s[6])) && digit(s[7])
           && (digit(s[8]) || capitalNotOI(s[8])) && (digit(s[9]) || capitalNotOI(s[9]));
}

// A refusal returns false and gives a message number if the caller passed a place for it; an
// XmlException leaves through KIVO_THROW. Either way text keeps its old content, as it is assigned
// last. The image may have received new channel names by then, which is why it is not const.
bool CDataAdaptor::VirtualCP2XML(VirtualCP& image, QString& text, int* failureMessage)
{
    if (!isSerialNumberValid(image.serial)) {
        if (failureMessage)
            *failureMessage = Msg::InvalidSerialNumber;
        return false;
    }
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>") + CrLf + QStringLiteral("<KivoProfile xmlns=\"")
                  + ProfileNamespaceUri + QStringLiteral("\" >") + CrLf;
    out += QStringLiteral("\t<factory_setting ") + attributeText(factoryAttributes(), image) + QStringLiteral("/>");
    out += CrLf + QStringLiteral("\t<limit ") + attributeText(limitAttributes(), image) + QStringLiteral("/>") + CrLf;
    out += QStringLiteral("\t<setting ") + attributeText(settingAttributes(image.maxCodes), image) + QStringLiteral(">")
           + CrLf;
    for (quint8 preset : image.preset)
        out += QStringLiteral("\t\t<preset channel=\"%1\"/>").arg(preset) + CrLf;
    out += QStringLiteral("\t</setting>") + CrLf;

    repairDuplicateNames(image);
    out += QStringLiteral("\t<channels>") + CrLf;
    for (int j = 0; j < image.channelCount(); ++j)
        out += QStringLiteral("\t\t<channel ") + attributeText(channelAttributes(), image, j) + QStringLiteral("/>") + CrLf;
    out += QStringLiteral("\t</channels>") + CrLf + QStringLiteral("\t<frequencies>") + CrLf;
    for (int i = 0; i < image.frequencyCount(); ++i)
        out += QStringLiteral("\t\t<frequency ") + attributeText(frequencyAttributes(), image, i) + QStringLiteral("/>")
               + CrLf;
    out += QStringLiteral("\t</frequencies>") + CrLf + QStringLiteral("</KivoProfile>") + CrLf;

    // The finished text is parsed once, so that one the XML reader cannot load is refused here and
    // does not reach the caller.
    try {
        XmlDocument check;
        check.setSelectionNamespaces(dfnsSelectionNamespaces());
        if (!check.loadXml(out)) {
            if (failureMessage)
                *failureMessage = Msg::CodeplugCorrupted;
            return false;
        }
    } catch (const XmlException& e) {
        KIVO_THROW(Msg::UnknownError, "CDataAdaptor::VirtualCP2XML",
                   CKivoCPSException::platformErrorDescription(e.message(), e.description(), e.source()));
    }
    text = out;
    return true;
}

// Stores into image while it reads and undoes nothing: a profile without its limit element throws
// with the factory settings already in place. The elements factory_setting, limit and setting must
// exist; presets, channels and frequencies may be missing and then leave their part of image
// untouched.
bool CDataAdaptor::XML2VirtualCP(const QString& text, VirtualCP& image, const RadioIdentity& identity)
{
    try {
        XmlDocument doc;
        // The elements are in the root's default namespace, and XPath takes an unprefixed name as
        // one without a namespace, so the queries below need the dfns prefix.
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        doc.loadXml(text); // a text that does not parse shows up as missing elements below

        readAttributes(requiredNode(doc, QStringLiteral("//dfns:factory_setting")), factoryAttributes(), image);
        readAttributes(requiredNode(doc, QStringLiteral("//dfns:limit")), limitAttributes(), image);
        readAttributes(requiredNode(doc, QStringLiteral("//dfns:setting")), settingAttributes(image.maxCodes), image);

        XmlNode node = doc.selectSingleNode(QStringLiteral("//dfns:preset"));
        // From the first preset in the document this goes on through its sibling elements,
        // whatever their names, and takes two at most.
        for (int n = 0; n < 2 && !node.isNull(); ++n, node = nextElement(node))
            image.preset[n] = quint8(leadingNumber(node.getAttribute(QStringLiteral("channel")), 10));

        node = doc.selectSingleNode(QStringLiteral("//dfns:channel"));
        // Position alone decides the index: the first element fills channel 0, and elements from
        // number ChannelCount + 1 on are ignored.
        for (int j = 0; j < VirtualCP::ChannelCount && !node.isNull(); ++j, node = nextElement(node)) {
            readAttributes(node, channelAttributes(), image, j);
            // For a radio with a codeplug version below 3 these two flags are cleared, whatever
            // the profile says.
            if (identity.codeplugVersion < 3) {
                image.channels[j].disable_channel = 0;
                image.channels[j].talkaround_scan = 0;
            }
        }

        node = doc.selectSingleNode(QStringLiteral("//dfns:frequency"));
        for (int i = 0; i < VirtualCP::FrequencyCount && !node.isNull(); ++i, node = nextElement(node))
            readAttributes(node, frequencyAttributes(), image, i);
    } catch (const XmlException& e) {
        KIVO_THROW(Msg::UnknownError, "CDataAdaptor::XML2VirtualCP",
                   CKivoCPSException::platformErrorDescription(e.message(), e.description(), e.source()));
    }
    return true;
}

} // namespace kivo
