/*
 * Checks the product templates themselves and the way documents made from them are saved. Every
 * template goes through new, save, open and save again, and the texts are compared along the way.
 * A second test reads the raw template text and collects the parts of each model number to see
 * that the set covers the expected variants. The last one edits a version 2 profile and looks for
 * what its saved text must and must not contain.
 */
#include "ProductData.h"
#include "settings/SettingFileReader.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::canonicalXml;
using kivo::test::ProductData;

namespace {

QString attributeOf(const QString& text, const QString& name)
{
    // The word boundary keeps a short name from matching the end of a longer one: version is not
    // found in codeplug_version, since the underscore counts as a word character. The first match
    // in the text wins, and a missing attribute gives a null string.
    const auto m = QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\"")).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString savedProfile(const QString& path)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::readTextFile(path, text));
    // FF FE is the UTF-16 little-endian byte order mark, so a saved profile has to be in that
    // encoding.
    EXPECT_TRUE(test::readAll(path).startsWith("\xFF\xFE"));
    return text;
}

} // namespace

// Each template opens as File New opens it, validates, saves in its own codeplug version and
// reopens to the same profile.
TEST(ModelTemplates, LoadValidateSaveAndReloadUnchanged)
{
    ProductData data;
    const QStringList names = data.templateNames();
    ASSERT_GE(names.size(), 6);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto doc = data.newFromTemplate(name);
        ASSERT_TRUE(doc) << (data.messages.isEmpty() ? std::string() : data.messages.last().second.toStdString())
                         << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
        const QString saved = data.install.file(QStringLiteral("saved.rc9"));
        ASSERT_TRUE(doc->DoSave(saved));
        const QString savedText = savedProfile(saved);
        // Compared in canonical form, because the template's own text need not be laid out the way
        // a save writes it.
        EXPECT_TRUE(canonicalXml(savedText) == canonicalXml(data.profileTemplateText(name)));

        CKivoCPSDoc reopened(data.environment());
        ASSERT_TRUE(CKivoCPSDoc::CheckProfileFile(saved, data.environment()));
        ASSERT_TRUE(reopened.OnOpenDocument(saved));
        const QString again = data.install.file(QStringLiteral("again.rc9"));
        ASSERT_TRUE(reopened.DoSave(again));
        // Both texts come from DoSave, so here they have to match character for character.
        EXPECT_TRUE(savedProfile(again) == savedText);
    }
    EXPECT_TRUE(data.scriptErrors.isEmpty()) << data.scriptErrors.join(QLatin1Char('\n')).toStdString();
}

// The templates together cover the kinds of radio the family has.
TEST(ModelTemplates, CoverTheFamily)
{
    ProductData data;
    QSet<QString> types, digits, bands, tiers, regions, codes, versions;
    for (const QString& name : data.templateNames()) {
        const QString text = data.profileTemplateText(name);
        // plain files are read in the 8-bit code page, so they stay within ASCII
        const QByteArray bytes = test::readAll(data.templatePath(name));
        // The cast matters: where char is signed, a byte such as 0xE9 is negative and would pass
        // as less than 0x80.
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; })) << name.toStdString();
        const QString model = attributeOf(text, QStringLiteral("model"));
        ASSERT_EQ(model.size(), 8) << name.toStdString();
        // The model number is cut by position: one character each for band, type and digit after
        // the first, then two for the tier and two for the region.
        bands << model.mid(1, 1);
        types << model.mid(2, 1);
        digits << model.mid(3, 1);
        tiers << model.mid(4, 2);
        regions << model.mid(6, 2);
        codes << attributeOf(text, QStringLiteral("maxCodes"));
        versions << attributeOf(text, QStringLiteral("codeplug_version"));
        // The tier is the channel count in two digits, so 08 must go with maxChannels 8.
        EXPECT_EQ(attributeOf(text, QStringLiteral("maxChannels")).toInt(), model.mid(4, 2).toInt()) << name.toStdString();
    }
    EXPECT_TRUE(types.contains("D") && types.contains("R") && types.size() >= 3);
    EXPECT_TRUE(digits.contains("2") && digits.contains("4") && digits.contains("5"));
    EXPECT_TRUE(bands.contains("U") && bands.contains("V"));
    EXPECT_TRUE(tiers.contains("08") && tiers.contains("16") && tiers.contains("19"));
    EXPECT_TRUE(regions.contains("70"));
    EXPECT_TRUE(codes.contains("122") && codes.contains("213") && codes.contains("219"));
    EXPECT_TRUE(versions.contains("2") && versions.contains("3"));
}

// A profile of an older codeplug version is edited with the installation's fields and saved back in
// its own form: the edit stays, the fields its version lacks go.
TEST(ModelTemplates, OlderVersionEditsSaveInTheirOwnForm)
{
    ProductData data;
    auto doc = data.newFromTemplate(QStringLiteral("Q7 UHF Rotary 16 Channels.rc9"));
    ASSERT_TRUE(doc);
    CDataItem channels, channel, limit;
    doc->RootItem().GetChildByName(QStringLiteral("channels"), channels);
    channels.GetChildByIndex(0, channel);
    EXPECT_FALSE(channel.flagValue(QStringLiteral("disable_channel"))); // added while editing
    int a = 0, b = 0;
    // Both edits go through the rules, as they would for a profile of the newest version.
    EXPECT_EQ(channel.SetAttributeValue(QStringLiteral("name"), QStringLiteral("DOCK"), a, 0, b), 0);
    CDataItem added;
    ASSERT_TRUE(channels.AddNewChild(added));

    const QString saved = data.install.file(QStringLiteral("v2.rc9"));
    ASSERT_TRUE(doc->DoSave(saved));
    const QString text = savedProfile(saved);
    EXPECT_TRUE(text.contains(QStringLiteral("name=\"DOCK\"")));
    // The added channel makes nine, so the count kept by the rules reaches the saved file as well.
    EXPECT_TRUE(text.contains(QStringLiteral("numberChannels=\"9\"")));
    // Searched as bare names, so none of them may appear anywhere in the saved text, whichever
    // element would carry it.
    for (const char* absent : {"disable_channel", "talkaround_scan", "voice_chip_enable", "voice_language", "voice_announcement"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(text.contains(QStringLiteral("codeplug_version=\"2\"")));
}
