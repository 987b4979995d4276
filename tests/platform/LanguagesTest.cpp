/*
 * Ties each language key to its locale id, decimal separator, locale and Qt translation catalog,
 * and checks how a language is tested against a list of supported ones. The first test pins the
 * keys with a fixed table, the second walks the keys and loads the catalogs of the Qt installation
 * it runs on, so its result depends on what is installed there.
 */
#include "platform/Languages.h"

#include "platform/RegistryConfig.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <gtest/gtest.h>

namespace kivo {
namespace {

TEST(LanguagesTest, DecimalSeparatorOfEveryLanguage)
{
    // Chinese has locale id 0 and follows the system's separator, so the expected value is taken
    // from the machine running the test.
    const QString system = QLocale::system().decimalPoint().isEmpty() ? "." : QLocale::system().decimalPoint();
    const QList<std::tuple<QString, int, QString>> cases = {
        {"CaFrench", 3084, ","},  {"Chinese", 0, system},  {"Dutch", 1043, ","},    {"English", 1033, "."},
        {"French", 1036, ","},    {"German", 1031, ","},   {"Italian", 1040, ","},  {"LaPortuguese", 1046, ","},
        {"LaSpanish", 3082, ","}, {"Polish", 1045, ","},   {"Portuguese", 2070, ","}, {"Russian", 1049, ","},
        {"Spanish", 1034, ","},
    };
    // With 13 different rows below, this size and the contains() checks together prove that the
    // list holds these keys and no others.
    ASSERT_EQ(Languages::keys().size(), 13);
    for (const auto& [key, id, separator] : cases) {
        EXPECT_TRUE(Languages::keys().contains(key));
        EXPECT_EQ(Languages::localeId(key), id) << key.toStdString();
        EXPECT_EQ(Languages::decimalSeparatorOf(key), separator) << key.toStdString();
    }
    EXPECT_EQ(Languages::localeOf("CaFrench").name(), "fr_CA");
    EXPECT_EQ(Languages::localeOf("German").name(), "de_DE");
    EXPECT_EQ(Languages::localeOf("Portuguese").name(), "pt_PT");
    // keys compare exactly; an unknown key is the user's default locale
    EXPECT_EQ(Languages::localeId("german"), 0);
    EXPECT_EQ(Languages::localeOf("Klingon"), QLocale::system());
}

// Qt's own texts of the standard dialogs come in each language Debian translates Qt into, from the
// catalogs the program loads ("qtbase", then the older all-in-one "qt"): all but European
// Portuguese, whose dialogs stay English.
TEST(LanguagesTest, QtsOwnTextsComeInEveryLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& key : Languages::keys()) {
        // Qt's source texts are English already, so no catalog is needed.
        if (key == "English")
            continue;
        QString cancel;
        for (const char* catalog : {"qtbase", "qt"}) {
            QTranslator qt;
            // The second catalog is tried only if the first did not load or lacks the text, as
            // translate() then returns an empty string.
            if (cancel.isEmpty() && qt.load(Languages::translationLocaleOf(key), catalog, "_", folder))
                cancel = qt.translate("QPlatformTheme", "Cancel");
        }
        // The comparison works both ways: it also fails if European Portuguese does get a
        // translation.
        EXPECT_EQ(cancel.isEmpty(), key == "Portuguese") << key.toStdString();
    }
    EXPECT_EQ(Languages::translationLocaleOf("Chinese").name(), "zh_CN");
    EXPECT_EQ(Languages::translationLocaleOf("CaFrench").name(), "fr_CA");
}

TEST(LanguagesTest, supportedLanguageTest)
{
    // A list holding only English gives -1 whichever language is asked for. Otherwise the result
    // is 1 for an exact match and 0 for none, so "english" and an empty list both give 0.
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("English", {"English"}), -1);
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("German", {"English"}), -1);
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("German", {"English", "German"}), 1);
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("english", {"English", "German"}), 0);
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("French", {"German"}), 0);
    EXPECT_EQ(RegistryConfig::supportedLanguageTest("English", {}), 0);
}

} // namespace
} // namespace kivo
