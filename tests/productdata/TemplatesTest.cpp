#include "ProductData.h"
#include "settings/SettingFileReader.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::canonicalXml;
using kivo::test::ProductData;

namespace {

QString attributeOf(const QString& text, const QString& name)
{
    const auto m = QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\"")).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString savedProfile(const QString& path)
{
    QString text;
    EXPECT_TRUE(SettingFileReader::ReadTextFile(path, text));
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
        EXPECT_TRUE(canonicalXml(savedText) == canonicalXml(data.profileTemplateText(name)));

        CKivoCPSDoc reopened(data.environment());
        ASSERT_TRUE(CKivoCPSDoc::CheckProfileFile(saved, data.environment()));
        ASSERT_TRUE(reopened.OnOpenDocument(saved));
        const QString again = data.install.file(QStringLiteral("again.rc9"));
        ASSERT_TRUE(reopened.DoSave(again));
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
        const QString model = attributeOf(text, QStringLiteral("model"));
        ASSERT_EQ(model.size(), 8) << name.toStdString();
        bands << model.mid(1, 1);
        types << model.mid(2, 1);
        digits << model.mid(3, 1);
        tiers << model.mid(4, 2);
        regions << model.mid(6, 2);
        codes << attributeOf(text, QStringLiteral("maxCodes"));
        versions << attributeOf(text, QStringLiteral("codeplug_version"));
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
