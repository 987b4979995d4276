/*
 * Maps language keys to locales and decimal separators through one fixed table, and holds the
 * language state of the process. At start-up the stored user language decides whether a resource
 * file is loaded into the process string table; the result is then fixed, with its separator, in a
 * single shared state that the getters read. Until that has happened the getters return an empty
 * language and ".".
 */
#include "platform/Languages.h"

#include "platform/MessageNumbers.h"
#include "platform/RegistryConfig.h"
#include "platform/StringTable.h"

#include <QFileInfo>

namespace kivo {

namespace {

struct LanguageEntry {
    const char* key;
    int localeId;
    QLocale::Language language;
    QLocale::Territory territory;
};

// The order of the rows is the order in which keys() and offered() list the languages. A zero
// identifier makes localeOf() ignore the row's language and territory.
const LanguageEntry kLanguages[] = {
    {"CaFrench", 3084, QLocale::French, QLocale::Canada},
    {"Chinese", 0, QLocale::AnyLanguage, QLocale::AnyTerritory},
    {"Dutch", 1043, QLocale::Dutch, QLocale::Netherlands},
    {"English", 1033, QLocale::English, QLocale::UnitedStates},
    {"French", 1036, QLocale::French, QLocale::France},
    {"German", 1031, QLocale::German, QLocale::Germany},
    {"Italian", 1040, QLocale::Italian, QLocale::Italy},
    {"LaPortuguese", 1046, QLocale::Portuguese, QLocale::Brazil},
    {"LaSpanish", 3082, QLocale::Spanish, QLocale::Spain},
    {"Polish", 1045, QLocale::Polish, QLocale::Poland},
    {"Portuguese", 2070, QLocale::Portuguese, QLocale::Portugal},
    {"Russian", 1049, QLocale::Russian, QLocale::Russia},
    {"Spanish", 1034, QLocale::Spanish, QLocale::Spain},
};

// Compares the whole key with regard to case, so "german" finds nothing; callers must expect null.
const LanguageEntry* find(const QString& languageKey)
{
    for (const auto& e : kLanguages)
        if (languageKey == QLatin1String(e.key))
            return &e;
    return nullptr;
}

struct ProcessState {
    QString language;
    QString separator = QStringLiteral(".");
};

ProcessState& processState()
{
    static ProcessState state;
    return state;
}

const QString kEnglish = QStringLiteral("English");

} // namespace

QStringList Languages::keys()
{
    QStringList keys;
    for (const auto& e : kLanguages)
        keys << QLatin1String(e.key);
    return keys;
}

int Languages::localeId(const QString& languageKey)
{
    const LanguageEntry* e = find(languageKey);
    return e ? e->localeId : 0;
}

QLocale Languages::localeOf(const QString& languageKey)
{
    const LanguageEntry* e = find(languageKey);
    // "Chinese" is found but has identifier 0, so it takes the system locale just as an unknown
    // key does.
    if (!e || e->localeId == 0)
        return QLocale::system();
    return QLocale(e->language, e->territory);
}

QLocale Languages::translationLocaleOf(const QString& languageKey)
{
    if (languageKey == QLatin1String("Chinese"))
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return localeOf(languageKey);
}

QString Languages::decimalSeparatorOf(const QString& languageKey)
{
    // For "German" this gives ",", for "English" ".".
    const QString separator = localeOf(languageKey).decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

QStringList Languages::offered(const QStringList& catalogLanguages, const RegistryConfig& registry)
{
    QStringList offered;
    for (const auto& e : kLanguages) {
        const QString key = QLatin1String(e.key);
        // English needs neither catalog entry nor file, because startUp() loads no file for it.
        if (key == kEnglish ||
            (catalogLanguages.contains(key) && QFileInfo(registry.resourceLibraryPathOf(key)).isFile()))
            offered << key;
    }
    return offered;
}

void Languages::startUp(RegistryConfig& registry, const MessageSink& sink)
{
    StringTable& table = StringTable::Process();
    if (registry.readUserLanguage() != kEnglish) {
        const QString file = registry.resourceLibraryPath();
        if (file.isEmpty() || !table.loadLanguageFile(file)) {
            table.resetToEnglish();
            registry.storeUserLanguage(kEnglish);
            ShowMessage(sink, Msg::LanguageFileMissing);
        }
    }
    // Read again because the fallback above may just have stored English; the first answer would
    // then name a language whose texts were not loaded.
    setProcessLanguage(registry.readUserLanguage());
}

void Languages::setProcessLanguage(const QString& languageKey)
{
    // Both members are replaced together so that the separator always belongs to the language.
    processState() = {languageKey, decimalSeparatorOf(languageKey)};
}

QString Languages::processLanguage() { return processState().language; }

QString Languages::decimalSeparator() { return processState().separator; }

} // namespace kivo
