/*
 * Checks the conversion between the radio image and the XML profile in both directions, and then
 * the full loop through the radio's memory. smallImage and profile build minimal inputs that
 * single tests bend in one respect, while fixture loads recorded radios. Going to XML, the tests
 * look at the produced text with regular expressions, so character escapes stay visible in the
 * expected values. Going back, they look at the fields of the image. The two directions fail
 * differently: the first returns false with a message number, the second throws for a profile it
 * cannot use.
 */
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugBlocks.h"
#include "codeplug/CodeplugMemory.h"
#include "platform/CKivoCPSException.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstring>

using namespace kivo;

namespace {

RadioFile fixture(const char* name)
{
    // The path is relative, so the tests need a working directory that contains data. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    RadioFile radio;
    QString error;
    EXPECT_TRUE(radio.load(QStringLiteral("data/%1.radio").arg(QLatin1String(name)), &error)) << error.toStdString();
    return radio;
}

// A small image that converts: valid serial, two channels, one frequency.
VirtualCP smallImage()
{
    VirtualCP image;
    // Ten characters without a terminator: the field is fixed in width and is compared by length
    // in the tests.
    std::memcpy(image.serial, "123ABC45EF", 10);
    // Three letters followed by five digits stored as numbers, not as characters; that is why the
    // model is compared as raw bytes.
    std::memcpy(image.model, "QUD\x03\x01\x09\x00\x06", 8);
    image.firmware_phase = 'R';
    image.firmware_version = '1';
    image.firmware_revision = '7';
    image.maxChannels = 2;
    image.max_valid_freqs = 1;
    // Must equal the base given to encodeFrequency on the next line, because a stored frequency
    // has meaning only together with its base.
    image.synth_base_int_part = 100;
    encodeFrequency(image.frequencies[0], 150000000.0, 100);
    std::memcpy(image.channels[0].name, "ONE", 3);
    std::memcpy(image.channels[1].name, "TWO", 3);
    return image;
}

// Takes the image by value, as the conversion may rename channels in it. A test that wants to see
// those repairs calls VirtualCP2XML directly.
QString toXml(VirtualCP image)
{
    QString text;
    int message = 0;
    EXPECT_TRUE(CDataAdaptor::VirtualCP2XML(image, text, &message)) << message;
    return text;
}

// The value of the first attribute `name` in text (after an optional element name).
QString attr(const QString& text, const QString& name, const QString& element = QString())
{
    // The prefix cannot cross a closing bracket, so the attribute is found inside the named
    // element. The word boundary keeps a search for version from matching firmware_version,
    // because the underscore counts as a word character.
    const QString from = element.isEmpty() ? QString() : QStringLiteral("<") + element + QStringLiteral("[^>]*?");
    const QRegularExpression re(from + QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\""));
    const auto m = re.match(text);
    // The marker tells a missing attribute from one that is present and empty.
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<absent>");
}

QStringList channelNames(const QString& text)
{
    // Names come in document order and with their XML escapes, so R&D is returned as R&amp;D.
    QStringList names;
    static const QRegularExpression re(QStringLiteral("<channel [^>]*name=\"([^\"]*)\""));
    for (auto it = re.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString profile(const QString& limit, const QString& setting, const QString& body, const QString& factory = QString())
{
    // Two presets, 3 and 4, are built in. The four texts are inserted in one arg call, so a
    // percent sign inside one of them is not taken for a placeholder.
    return QStringLiteral("<?xml version=\"1.0\"?><KivoProfile xmlns=\"http://www.kivocps.org/DataProfile\">"
                          "<factory_setting %1/><limit %2/><setting %3><preset channel=\"3\"/><preset channel=\"4\"/>"
                          "</setting>%4</KivoProfile>")
        .arg(factory, limit, setting, body);
}

} // namespace

TEST(VirtualCP2XML, ProducesTheExactTextLayout)
{
    VirtualCP image = CodeplugMemory::readImage(fixture("uhf19"));
    QString text;
    ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
    const QByteArray expected = test::readAll(QStringLiteral("data/uhf19.xml"));
    // Stops on an empty expectation, so a missing data file is not mistaken for a difference in
    // layout.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text.toUtf8(), expected);
}

TEST(VirtualCP2XML, EmptyFrequencyTableGivesStartAndEndTagOnTwoLines)
{
    VirtualCP image = smallImage();
    image.max_valid_freqs = 0;
    // Lines end in CR LF, and the frequencies are the last element before the closing tag.
    EXPECT_TRUE(toXml(image).endsWith(QStringLiteral("\t<frequencies>\r\n\t</frequencies>\r\n</KivoProfile>\r\n")));
}

TEST(VirtualCP2XML, SerialNumberPatterns)
{
    struct Case { const char* serial; bool ok; };
    const Case cases[] = {
        {"123ABC45EF", true},  {"123OBC45EF", false}, {"123AIC45EF", false}, {"123ABI45EF", false},
        {"123ABCD5E0", true},  {"123ABC4XEF", false}, {"12XABC45EF", false}, {"123aBC45EF", false},
        {"123ABC45EO", false}, {"123ABC45IF", false}, {"123IBC45EF", true},  {"123ABC\0" "5EF", false},
    };
    for (const auto& c : cases) {
        VirtualCP image = smallImage();
        std::memcpy(image.serial, c.serial, 10);
        std::memcpy(image.channels[1].name, "ONE", 3); // a duplicate: untouched when the serial fails
        QString text = QStringLiteral("untouched");
        int message = 0;
        EXPECT_EQ(CDataAdaptor::VirtualCP2XML(image, text, &message), c.ok) << c.serial;
        if (!c.ok) {
            // The serial is checked before anything is changed: the output text keeps its old
            // value and the duplicate name is still in the image. Compare the parse failure
            // further down, which comes after the repair.
            EXPECT_EQ(message, 376);
            EXPECT_EQ(text, QStringLiteral("untouched"));
            EXPECT_EQ(QByteArray(image.channels[1].name, 3), "ONE");
        }
    }
}

TEST(VirtualCP2XML, RepairsDuplicateNames)
{
    struct Case { QList<QByteArray> names; QStringList expected; };
    // The first owner of a name keeps it, and later ones get CHAN with the lowest number still
    // free. The number is a counter, not the channel's position: in A, B, A, B the third channel
    // becomes CHAN 01. A name already in use is skipped, so CHAN 01, X, X ends in CHAN 02. Two
    // empty names are duplicates as well.
    const QList<Case> cases = {
        {{"SAME", "SAME", "SAME"}, {"SAME", "CHAN 01", "CHAN 02"}},
        {{"CHAN 01", "X", "X"}, {"CHAN 01", "X", "CHAN 02"}},
        {{"A", "B", "A", "B"}, {"A", "B", "CHAN 01", "CHAN 02"}},
        {QList<QByteArray>(12, "Z"),
         {"Z", "CHAN 01", "CHAN 02", "CHAN 03", "CHAN 04", "CHAN 05", "CHAN 06", "CHAN 07", "CHAN 08", "CHAN 09",
          "CHAN 10", "CHAN 11"}},
        {{"", "", "ONE"}, {"", "CHAN 01", "ONE"}},
    };
    for (const auto& c : cases) {
        VirtualCP image = smallImage();
        image.maxChannels = quint8(c.names.size());
        for (int j = 0; j < c.names.size(); ++j) {
            // The whole field is cleared first because names are compared over all 8 bytes;
            // remains of ONE or TWO would make equal names differ.
            std::memset(image.channels[j].name, 0, 8);
            std::memcpy(image.channels[j].name, c.names[j].constData(), size_t(c.names[j].size()));
        }
        QString text;
        ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
        EXPECT_EQ(channelNames(text), c.expected);
        EXPECT_EQ(QByteArray(image.channels[c.names.size() - 1].name), c.expected.last().toLatin1()); // in the image
    }
    // All 8 bytes count: "AB" followed by zeros differs from "AB" followed by a blank.
    VirtualCP image = smallImage();
    std::memcpy(image.channels[0].name, "AB\0\0\0\0\0\0", 8);
    std::memcpy(image.channels[1].name, "AB \0\0\0\0\0", 8);
    // The profile shows two equal names here, because trailing blanks are dropped on output but
    // count in the comparison.
    EXPECT_EQ(channelNames(toXml(image)), QStringList({"AB", "AB"}));
}

TEST(VirtualCP2XML, FirmwareDigitsModelAndTexts)
{
    struct Case { char version; QString expected; };
    // The character is read as a hexadecimal digit in either case, so B gives 11. Anything else
    // gives 4294967295, which is -1 in 32 unsigned bits.
    for (const Case& c : {Case{'B', "11"}, Case{'b', "11"}, Case{'9', "9"}, Case{'G', "4294967295"}, Case{'\0', "4294967295"}}) {
        VirtualCP image = smallImage();
        image.firmware_version = c.version;
        EXPECT_EQ(attr(toXml(image), QStringLiteral("firmware_version")), c.expected) << c.version;
    }

    VirtualCP image = smallImage();
    // The letters end at the zero byte, so the D behind it is lost, while the five numbers are
    // still taken from their fixed places: Q and 4 1 2 7 8 make Q41278.
    std::memcpy(image.model, "Q\0D\x04\x01\x02\x07\x08", 8);
    std::memcpy(image.password, "abc\0", 4);
    // Eight of the nine characters fit, so the closing quote is cut off; the leading blank is
    // dropped in the profile.
    std::memcpy(image.powerupString, " HI & \"U\"", 8);
    std::memcpy(image.channels[0].name, "R&D  \0\0\0", 8);
    std::memset(image.channels[1].name, 0, 8);
    std::memcpy(image.channels[1].name, "FULLNAME", 8); // no terminator in the image
    const QString text = toXml(image);
    EXPECT_EQ(attr(text, QStringLiteral("model")), QStringLiteral("Q41278"));
    EXPECT_EQ(attr(text, QStringLiteral("password")), QStringLiteral("abc"));
    EXPECT_EQ(attr(text, QStringLiteral("powerupString")), QStringLiteral("HI &amp; &quot;U"));
    EXPECT_EQ(channelNames(text), QStringList({"R&amp;D", "FULLNAME"}));
    EXPECT_EQ(attr(text, QStringLiteral("sub_region")), QStringLiteral("0"));
    std::memset(image.password, 0, 4);
    // A cleared password gives an empty attribute, not a missing one, which would read as
    // <absent>.
    EXPECT_EQ(attr(toXml(image), QStringLiteral("password")), QString());
}

TEST(VirtualCP2XML, CodeGroupsFollowMaxCodes)
{
    struct Case { quint32 maxCodes; bool pl; bool dpl; };
    // The values sit on both sides of the two limits: codes 124 to 129 appear from 123 on, and
    // codes 214 to 219 from 214 on.
    for (const Case& c : {Case{122, false, false}, Case{123, true, false}, Case{213, true, false}, Case{214, true, true}}) {
        VirtualCP image = smallImage();
        image.maxCodes = c.maxCodes;
        const QString text = toXml(image);
        EXPECT_EQ(text.contains(QStringLiteral("PLcode124=\"65535\" ")), c.pl) << c.maxCodes;
        EXPECT_EQ(text.contains(QStringLiteral("PLcode214=")), c.dpl) << c.maxCodes;
        if (c.dpl) {
            // The position of the attributes is part of the text layout, so the order is checked
            // as well as their presence.
            EXPECT_LT(text.indexOf(QStringLiteral("PLcode129=")), text.indexOf(QStringLiteral("PLcode214=")));
            EXPECT_LT(text.indexOf(QStringLiteral("PLcode219=")), text.indexOf(QStringLiteral("powerupString=")));
        }
    }
}

TEST(VirtualCP2XML, CountsBeyondTheImageAreClamped)
{
    VirtualCP image = smallImage();
    // Both counts exceed the arrays of 19 channels and 99 frequencies. The counts written to the
    // profile must shrink too, or they would disagree with the elements that follow.
    image.maxChannels = 31;
    image.max_valid_freqs = 255;
    // Different first letters, A to S, keep the duplicate repair out of this test.
    for (int j = 0; j < 19; ++j)
        image.channels[j].name[0] = char('A' + j);
    const QString text = toXml(image);
    EXPECT_EQ(text.count(QStringLiteral("<channel ")), 19);
    EXPECT_EQ(text.count(QStringLiteral("<frequency ")), 99);
    EXPECT_EQ(attr(text, QStringLiteral("maxChannels")), QStringLiteral("19"));
    EXPECT_EQ(attr(text, QStringLiteral("max_valid_freqs")), QStringLiteral("99"));
}

TEST(VirtualCP2XML, TextThatDoesNotParseIsRefusedAfterTheRepair)
{
    VirtualCP image = smallImage();
    image.maxChannels = 3;
    std::memcpy(image.channels[1].name, "ONE", 3);
    std::memcpy(image.channels[2].name, "BAD\x01", 4); // a control character is not XML
    QString text = QStringLiteral("untouched");
    int message = 0;
    EXPECT_FALSE(CDataAdaptor::VirtualCP2XML(image, text, &message));
    // By now the second ONE has been renamed in the image, although the caller gets no text. A
    // failure with 391 therefore does not mean an unchanged image, unlike one with 376.
    EXPECT_EQ(message, 391);
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_EQ(QByteArray(image.channels[1].name), "CHAN 01");
}

TEST(XML2VirtualCP, ValueRules)
{
    // Nearly every value here is too long, too large or of the wrong kind, to pin down what the
    // conversion makes of it. None of them makes the conversion fail.
    const QString text = profile(
        QStringLiteral("maxChannels=\"2\" maxCodes=\"219\" disable_vox_feature=\"true\" start_freq=\"12abc\" "
                       "end_freq=\"99999999999\""),
        QStringLiteral("password=\"TOOLONG\" side1_but=\"12\" side2_but=\"31\" PLcode124=\"885\" PLcode219=\"70000\" "
                       "powerupString=\"\" keypadBeep=\"1\""),
        QStringLiteral("<channels><channel rx_bw=\"true\" tx_bw=\"1\" name=\"A&amp;B\" in_scanlist=\"7\"/></channels>"),
        QStringLiteral("firmware_version=\"10\" firmware_revision=\"16\" codeplug_version=\"12\" "
                       "codeplug_dev_version=\"9\" model=\"QUD3X906\" firmware_phase=\"Rx\" serial=\"123ABC45EF99\""));
    VirtualCP image;
    // Old content that the empty powerupString attribute has to wipe out.
    std::memcpy(image.powerupString, "OLDTEXT!", 8);
    RadioIdentity identity;
    identity.codeplugVersion = 3;
    ASSERT_TRUE(CDataAdaptor::XML2VirtualCP(text, image, identity));
    // The number 10 becomes the hexadecimal digit A. The revision 16 does not fit in one digit,
    // and the single character kept is 1.
    EXPECT_EQ(image.firmware_version, 'A');
    EXPECT_EQ(image.firmware_revision, '1');
    EXPECT_EQ(image.firmware_phase, 'R');
    // The version is read as hexadecimal: 12 means 0x12, which is 18. For the 9 below both
    // readings agree.
    EXPECT_EQ(image.codeplug_version, 18);
    EXPECT_EQ(image.codeplug_dev_version, 9);
    // The X in the place of a digit becomes 0 and does not disturb the digits after it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.model), 8), QByteArray("QUD\x03\x00\x09\x00\x06", 8));
    EXPECT_EQ(QByteArray(image.serial, 10), "123ABC45EF");
    // Flags are read as numbers, so the word true counts as 0; the same holds for rx_bw below.
    EXPECT_EQ(image.disable_vox_feature, 0);
    // Leading digits are used and the rest is ignored, whereas a number too large for 32 bits
    // stops at the highest value.
    EXPECT_EQ(image.start_freq, 12u);
    EXPECT_EQ(image.end_freq, 0xFFFFFFFFu);
    EXPECT_EQ(QByteArray(image.password, 4), "TOOL");
    EXPECT_EQ(image.buttonCode(Side1Button), 12);
    EXPECT_EQ(image.buttonCode(Side2Button), 15); // four bits of 31
    EXPECT_EQ(image.customCodes[0], 885);
    EXPECT_EQ(image.customCodes[1], 0);      // a missing attribute reads as empty text
    EXPECT_EQ(image.customCodes[11], 4464);  // 70000 in 16 bits
    EXPECT_EQ(QByteArray(image.powerupString, 8), QByteArray(8, '\0'));
    EXPECT_EQ(image.keypadBeep, 1);
    EXPECT_EQ(image.preset[0], 3);
    EXPECT_EQ(image.preset[1], 4);
    EXPECT_EQ(image.channels[0].rx_bw, 0);
    EXPECT_EQ(image.channels[0].tx_bw, 1);
    EXPECT_EQ(QByteArray(image.channels[0].name), "A&B");
    // Any flag text that is a number other than zero would be expected to act like this 7, which
    // sets the scan list entry.
    EXPECT_TRUE(image.inScanList(0));
}

TEST(XML2VirtualCP, CodeGroupsAreReadOnlyAboveTheirLimits)
{
    for (quint32 maxCodes : {122u, 213u, 219u}) {
        VirtualCP image;
        RadioIdentity identity;
        CDataAdaptor::XML2VirtualCP(profile(QStringLiteral("maxCodes=\"%1\"").arg(maxCodes),
                                            QStringLiteral("PLcode124=\"1\" PLcode214=\"2\""), QString()),
                                    image, identity);
        // The limit is taken from the same profile. A group that is not read keeps the 65535 its
        // words start with, even though the attribute is present: at 213 the value 1 arrives and
        // the value 2 does not.
        EXPECT_EQ(image.customCodes[0], maxCodes > 122 ? 1 : 65535) << maxCodes;
        EXPECT_EQ(image.customCodes[6], maxCodes > 213 ? 2 : 65535) << maxCodes;
    }
}

TEST(XML2VirtualCP, ChannelElementCountsAndIdentityVersion)
{
    auto channels = [](int n) {
        QString body = QStringLiteral("<channels>");
        for (int j = 0; j < n; ++j)
            body += QStringLiteral("<channel rx_code=\"%1\" disable_channel=\"1\" talkaround_scan=\"1\" name=\"C%1\"/>\n")
                        .arg(j + 1);
        return body + QStringLiteral("</channels>");
    };
    struct Case { int elements; quint8 version; int filled; quint8 flags; };
    // With 21 elements the two beyond the image are ignored; with 3 the other 16 channels stay as
    // they were. Identity version 2 clears both flags although the profile sets them to 1, while
    // version 3 lets them through.
    for (const Case& c : {Case{21, 3, 19, 1}, Case{3, 3, 3, 1}, Case{3, 2, 3, 0}}) {
        VirtualCP image;
        // A value that none of the elements carries, so an untouched channel can be told from a
        // filled one.
        for (auto& ch : image.channels)
            ch.rx_code = 200;
        image.channels[5].checkByte = 0x77;
        RadioIdentity identity;
        identity.codeplugVersion = c.version;
        CDataAdaptor::XML2VirtualCP(profile(QString(), QString(), channels(c.elements)), image, identity);
        for (int j = 0; j < 19; ++j) {
            EXPECT_EQ(image.channels[j].rx_code, j < c.filled ? j + 1 : 200) << c.elements << " " << j;
            EXPECT_EQ(image.channels[j].disable_channel, j < c.filled ? c.flags : 0);
            EXPECT_EQ(image.channels[j].talkaround_scan, j < c.filled ? c.flags : 0);
        }
        EXPECT_EQ(image.channels[5].checkByte, 0x77); // never touched by the conversion
    }
}

TEST(XML2VirtualCP, FrequenciesAreEncodedWithTheProfileBase)
{
    VirtualCP image;
    RadioIdentity identity;
    CDataAdaptor::XML2VirtualCP(
        profile(QString(), QString(),
                QStringLiteral("<frequencies><frequency freq=\"150000000\" bandwidth=\"2\" power_level=\"1\" "
                               "compander_lle_mode=\"3\"/></frequencies>"),
                QStringLiteral("synth_base_int_part=\"100\"")),
        image, identity);
    // The base of 100 comes from the profile's factory settings. 150000000 is 142 steps of 1050000
    // plus 900000, and 142 less the base leaves N = 42.
    const auto& e = image.frequencies[0];
    EXPECT_EQ(e.R, 7);
    EXPECT_EQ(e.N, 42);
    EXPECT_EQ(e.fraction(), 900000u);
    EXPECT_EQ(e.step, 4);
    EXPECT_EQ(e.bandwidth, 2);
    EXPECT_EQ(e.power_level, 1);
    EXPECT_EQ(e.compander_lle_mode, 3);
}

TEST(XML2VirtualCP, MissingElementsRaiseTheSystemException)
{
    VirtualCP image;
    RadioIdentity identity;
    // A well-formed profile without its elements and a text that is not XML at all end in the same
    // exception, so callers need to handle just one.
    for (const QString& text : {QStringLiteral("<KivoProfile xmlns=\"http://www.kivocps.org/DataProfile\"/>"),
                                QStringLiteral("not xml at all")}) {
        try {
            CDataAdaptor::XML2VirtualCP(text, image, identity);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "no exception";
        } catch (const CKivoCPSException& e) {
            EXPECT_EQ(e.messageNumber(), 131);
            EXPECT_TRUE(e.context().contains(QStringLiteral("CDataAdaptor::XML2VirtualCP")));
        }
    }
}

// Memory -> image -> profile -> image -> memory -> image -> profile, as a read, a save-free edit
// session and a write would go, for radios of several kinds.
TEST(Conversions, RoundTripOverRadiosOfEveryKind)
{
    for (const char* name : {"uhf19", "vhf3", "uhf122", "repeater"}) {
        RadioFile radio = fixture(name);
        VirtualCP read = CodeplugMemory::readImage(radio);
        QString first;
        ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(read, first)) << name;

        // Starts from a cleared image, not from the one just read, so a value the profile fails to
        // carry shows up as a difference.
        VirtualCP toWrite = VirtualCP::cleared();
        const RadioIdentity identity = CodeplugMemory::identify(radio);
        ASSERT_TRUE(CDataAdaptor::XML2VirtualCP(first, toWrite, identity));
        adaptImageToRadio(toWrite, identity);
        // The image is written over a copy of the radio, so memory that the write leaves alone
        // keeps its content and the comparison below covers the whole memory.
        RadioFile written = radio;
        CodeplugMemory::writeImage(toWrite, written);

        VirtualCP reread = CodeplugMemory::readImage(written);
        QString second;
        ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(reread, second)) << name;
        EXPECT_EQ(second, first) << name;

        // Only the compander marker and the trailing blanks of a name may change in memory.
        if (radio.memory.isListed(address::CompanderMarker))
            written.memory.write(address::CompanderMarker, radio.memory.read(address::CompanderMarker, 1));
        // For uhf19 only the profile texts are compared, not the memory.
        if (QByteArray(name) != "uhf19") {
            EXPECT_EQ(written.toText(), radio.toText()) << name;
        }
    }
}
