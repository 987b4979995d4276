#include "ProductData.h"
#include "codeplug/CDataAdaptor.h"
#include "codeplug/CodeplugMemory.h"
#include "codeplug/RadioFile.h"
#include "profile/SchemaRepair.h"
#include "xml/XmlNames.h"
#include "xml/XmlSchema.h"

#include <QDir>
#include <cstring>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::ProductData;

namespace {

std::shared_ptr<const XmlSchema> installedSchema()
{
    return XmlSchema::fromText(QString::fromUtf8(test::readAll(test::sourceDataDir() + QStringLiteral("/profiletemplate/DataProfile.xsd"))),
                               ProfileNamespaceUri);
}

QString radioProfile(const QString& radioFile)
{
    RadioFile radio;
    QString error;
    EXPECT_TRUE(radio.load(radioFile, &error)) << error.toStdString();
    VirtualCP image = CodeplugMemory::readImage(radio);
    QString text;
    EXPECT_TRUE(CDataAdaptor::VirtualCP2XML(image, text));
    return text;
}

bool validates(const XmlSchema& schema, const QString& text, QString* reason = nullptr)
{
    XmlDocument doc;
    const bool ok = schema.loadValidated(doc, text);
    if (reason)
        *reason = doc.parseError().reason;
    return ok;
}

} // namespace

// What a read of every simulated radio converts to is a valid profile, and so is the text of every
// template of the newest codeplug version (older ones only after their fields were added).
TEST(DataProfileSchema, AcceptsEveryConvertedRadioAndTheNewestTemplates)
{
    const auto schema = installedSchema();
    const QDir radios(QStringLiteral("../codeplug/data"));
    const QStringList files = radios.entryList({QStringLiteral("*.radio")}, QDir::Files);
    ASSERT_GE(files.size(), 4);
    for (const QString& file : files) {
        QString reason;
        EXPECT_TRUE(validates(*schema, radioProfile(radios.filePath(file)), &reason)) << file.toStdString() << ": " << reason.toStdString();
    }
    // the emptiest image that converts: all zero, nineteen blank channels, both customized groups
    VirtualCP blank = VirtualCP::cleared();
    std::memcpy(blank.serial, "123ABC45EF", 10);
    blank.maxChannels = VirtualCP::ChannelCount;
    blank.maxCodes = 219;
    blank.firmware_version = '1'; // a radio reports hexadecimal digits
    blank.firmware_revision = '0';
    QString text;
    ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(blank, text));
    QString reason;
    EXPECT_TRUE(validates(*schema, text, &reason)) << reason.toStdString();

    ProductData data;
    int newest = 0;
    for (const QString& name : data.templateNames()) {
        const QString text = data.profileTemplateText(name);
        if (!text.contains(QStringLiteral("codeplug_version=\"3\"")))
            continue;
        ++newest;
        QString reason;
        EXPECT_TRUE(validates(*schema, text, &reason)) << name.toStdString() << ": " << reason.toStdString();
    }
    EXPECT_GE(newest, 2);
}

// The schema states the ranges the radio can hold: one step beyond each is refused, and the repair
// of a profile read from a radio makes it the nearest value the schema accepts.
TEST(DataProfileSchema, RefusesValuesOutsideTheirRangeAndRepairsThemToTheNearest)
{
    const auto schema = installedSchema();
    const QString good = radioProfile(QStringLiteral("../codeplug/data/uhf19.radio"));
    ASSERT_TRUE(validates(*schema, good));
    struct Case {
        const char* from;
        const char* to;
        const char* repaired;
    };
    const Case cases[] = {
        {"maxChannels=\"19\"", "maxChannels=\"20\"", "19"},
        {"max_valid_freqs=\"20\"", "max_valid_freqs=\"100\"", "99"},
        {"firmware_version=\"1\"", "firmware_version=\"16\"", "15"},
        {"firmware_version=\"1\"", "firmware_version=\"4294967295\"", "15"}, // a digit the radio reported as none
        {"side1_but=\"12\"", "side1_but=\"16\"", "15"},
        {"numberChannels=\"19\"", "numberChannels=\"20\"", "19"},
        {"PLcode129=\"65535\"", "PLcode129=\"65536\"", "65535"},
        {"disable_scan_mode=\"1\"", "disable_scan_mode=\"true\"", "1"},
        {"disableLED=\"0\"", "disableLED=\"2\"", "0"},
        {"bandwidth=\"3\"", "bandwidth=\"4\"", "3"},
        {"scramble_code=\"3\"", "scramble_code=\"4\"", "3"},
        {"name=\"CALL\"", "name=\"TOOLONGNAME\"", "TOOLONGN"},
        {"<preset channel=\"5\"/>", "<preset channel=\"19\"/>", "18"},
        {"<preset channel=\"5\"/>", "<preset channel=\"x\"/>", "0"},
        {"start_freq=\"450000000\"", "start_freq=\"4294967296\"", "4294967295"},
        {"password=\"1234\"", "password=\"12345\"", "1234"},
        {"rx_code=\"0\"", "rx_code=\"-1\"", "0"},
    };
    XmlDocument plain;
    ASSERT_TRUE(plain.loadXml(good));
    EXPECT_TRUE(SchemaRepair::repair(plain, *schema).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        QString text = good;
        ASSERT_TRUE(text.contains(QString::fromLatin1(c.from)));
        text.replace(text.indexOf(QString::fromLatin1(c.from)), int(strlen(c.from)), QString::fromLatin1(c.to));
        EXPECT_FALSE(validates(*schema, text));

        XmlDocument doc;
        ASSERT_TRUE(doc.loadXml(text));
        const QList<SchemaRepair::Repaired> repaired = SchemaRepair::repair(doc, *schema);
        ASSERT_EQ(repaired.size(), 1);
        EXPECT_EQ(repaired[0].after, QString::fromLatin1(c.repaired));
        QString reason;
        EXPECT_TRUE(validates(*schema, doc.xml(), &reason)) << reason.toStdString();
    }
}

// Every hook the schema names exists in the rule script.
TEST(DataProfileSchema, HooksNameFunctionsOfTheRuleScript)
{
    const QString schema = QString::fromUtf8(test::readAll(test::sourceDataDir() + QStringLiteral("/profiletemplate/DataProfile.xsd")));
    const QString script = QString::fromUtf8(test::readAll(test::sourceDataDir() + QStringLiteral("/profiletemplate/DataProfile.vbs")));
    static const QRegularExpression hook(QStringLiteral("\\b(SetVal|CanAddChild|OnAddNew|OnDelete|CanDeleteChild|OnAddNewFrequency|SetFreqAttr)=\"(\\w+)\""));
    int hooks = 0;
    for (auto it = hook.globalMatch(schema); it.hasNext(); ++hooks) {
        const QString function = it.next().captured(2);
        const QRegularExpression defined(QStringLiteral("^Function ") + function + QStringLiteral("\\("),
                                         QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(defined.match(script).hasMatch()) << function.toStdString();
    }
    EXPECT_GT(hooks, 60);
}

// A read of each simulated radio becomes a document as after a radio read: named, brought to the
// installation's fields and validated, whatever its codeplug version.
TEST(DataProfileSchema, ReadsOfTheSimulatedRadiosLoadAsDocuments)
{
    ProductData data;
    const QDir radios(QStringLiteral("../codeplug/data"));
    for (const QString& file : radios.entryList({QStringLiteral("*.radio")}, QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        CKivoCPSDoc doc(data.environment());
        EXPECT_TRUE(doc.OnNewDocumentFromText(radioProfile(radios.filePath(file))))
            << (data.messages.isEmpty() ? std::string() : data.messages.last().second.toStdString());
        EXPECT_TRUE(doc.IsModified());
    }
    EXPECT_TRUE(data.scriptErrors.isEmpty()) << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
}
