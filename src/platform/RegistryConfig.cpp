/*
 * Reads and writes the application's settings across a machine hive that is only read and a user
 * hive that is also written. initializeRegistry() prepares the user hive for the rest: it creates
 * the keys, fills a missing language and help pane choice from the machine defaults, then copies
 * the default dealer texts. File lookups join a name from the machine hive to the installation
 * folder. Dealer texts are cut at their terminator when read and get uniform line ends when
 * stored.
 */
#include "platform/RegistryConfig.h"

#include "platform/Hive.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace kivo {

QString RegistryConfig::applicationKey() { return QStringLiteral("Software\\Corvalle\\Kivo BR China Dealer CPS"); }

namespace {

const QString kCurrentLanguage = QStringLiteral("CurrentLanguage");
const QString kCable = QStringLiteral("Cable");
const QString kDefaultLanguage = QStringLiteral("DefaultLanguage");
const QString kInstallPath = QStringLiteral("InstallPath");
const QString kShowContextHelp = QStringLiteral("ShowContextHelp");
const QString kGuiResource = QStringLiteral("GUIResource");
const QString kHelpFileName = QStringLiteral("HelpFileName");
const QString kLeft = QStringLiteral("DealerInfoLeft");
const QString kMiddle = QStringLiteral("DealerInfoMiddle");
const QString kRight = QStringLiteral("DealerInfoRight");

// The largest default dealer text read at start-up.
constexpr qint64 kDealerDefaultMaxBytes = 2048;

// The same path serves both hives: the machine hive holds a language's file names and default
// dealer texts there, the user hive the user's own dealer texts.
QString languageKeyPath(const QString& languageKey)
{
    return RegistryConfig::applicationKey() + QStringLiteral("\\Language\\") + languageKey;
}

// A text without a zero unit comes back whole, so a value stored without a terminator loses
// nothing.
QString upToZero(QString units)
{
    const qsizetype zero = units.indexOf(QChar(u'\0'));
    if (zero >= 0)
        units.truncate(zero);
    return units;
}

// The texts in the order the dealer operations visit them: left, right, middle.
std::array<std::pair<const QString*, QString DealerTexts::*>, 3> dealerFields()
{
    return {{{&kLeft, &DealerTexts::left}, {&kRight, &DealerTexts::right}, {&kMiddle, &DealerTexts::middle}}};
}

QString withCrLf(QString text)
{
    // Existing CR LF pairs are reduced to LF first, or the second step would turn them into CR CR
    // LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

} // namespace

// Both hives are held by reference and must outlive this object.
RegistryConfig::RegistryConfig(const Hive& machine, Hive& user, MessageSink sink)
    : m_machine(machine), m_user(user), m_sink(std::move(sink))
{
}

void RegistryConfig::show(int messageNumber) const { ShowMessage(m_sink, messageNumber); }

bool RegistryConfig::initializeRegistry()
{
    // The keys run from parent to child, so each key's parent is in place before the key itself is
    // created.
    for (const QString& key : {QStringLiteral("Software\\Corvalle"), applicationKey(), applicationKey() + QStringLiteral("\\Language")}) {
        if (!m_user.keyExists(key) && !m_user.createKey(key)) {
            show(Msg::FatalRegistry);
            return false;
        }
    }
    // The machine default is used only while the user has no language stored, so a later start
    // keeps the user's choice.
    if (readUserLanguage().isEmpty()) {
        const QString language = readDefaultLanguage();
        if (language.isEmpty()) {
            show(Msg::FatalRegistry);
            return false;
        }
        if (!storeUserLanguage(language))
            return false;
    }
    // This tests for an absent value, not for zero: a stored 0 means the user hid the pane and
    // must not be replaced by the default.
    if (!readUserHelpPanePreference()) {
        const auto preference = readDefaultHelpPanePreference();
        if (!preference) {
            show(Msg::FatalRegistry);
            return false;
        }
        // A default other than 1 is stored as 0, so the user value written here is one of the two.
        if (!storeHelpPanePreference(*preference == 1))
            return false;
    }
    // This has to follow the language step, because it reads the stored user language to find its
    // key. It reports nothing back, so a dealer text that could not be copied does not stop the
    // start-up.
    copyDealerDefaults();
    return true;
}

QString RegistryConfig::readCableChoice() const { return m_user.readString(applicationKey(), kCable); }

bool RegistryConfig::storeCableChoice(const QString& identity)
{
    return m_user.setValue(applicationKey(), kCable, RegValue::sz(identity));
}

QString RegistryConfig::readUserLanguage() const { return m_user.readString(applicationKey(), kCurrentLanguage); }

bool RegistryConfig::storeUserLanguage(const QString& languageKey)
{
    return m_user.setValue(applicationKey(), kCurrentLanguage, RegValue::sz(languageKey));
}

QString RegistryConfig::readDefaultLanguage() const { return m_machine.readString(applicationKey(), kDefaultLanguage); }

QString RegistryConfig::readInstallPath() const
{
    QString path = m_machine.readString(applicationKey(), kInstallPath);
    if (path.isEmpty())
        return path;
    // Slashes are unified before the path is judged relative. With the machine hive in /opt/kivo,
    // a stored "..\app" becomes "../app", then "/opt/kivo/../app", and is cleaned to "/opt/app".
    path.replace(u'\\', u'/');
    if (QDir::isRelativePath(path))
        path = QFileInfo(m_machine.fileName()).absoluteDir().filePath(path);
    return QDir::cleanPath(path);
}

std::optional<quint32> RegistryConfig::readUserHelpPanePreference() const
{
    return m_user.readDword(applicationKey(), kShowContextHelp);
}

std::optional<quint32> RegistryConfig::readDefaultHelpPanePreference() const
{
    return m_machine.readDword(applicationKey(), kShowContextHelp);
}

bool RegistryConfig::storeHelpPanePreference(bool shown)
{
    return m_user.setValue(applicationKey(), kShowContextHelp, RegValue::dword(shown ? 1 : 0));
}

// An absent preference compares unequal to 1, so it counts as not preferred, as does a stored
// number other than 1.
bool RegistryConfig::helpPanePreferred() const { return readUserHelpPanePreference() == 1u; }

QString RegistryConfig::installedFile(const QString& relative) const
{
    const QString folder = readInstallPath();
    // Without this test an empty folder would give "/" plus the name, a path from the file
    // system's root.
    if (folder.isEmpty())
        return QString();
    QString part = relative;
    part.replace(u'\\', u'/');
    return folder + u'/' + part;
}

QString RegistryConfig::helpFilePath(const QString& languageKey) const
{
    // The empty key is ruled out first, because languageKeyPath would otherwise name the path of
    // no particular language.
    if (languageKey.isEmpty() || !m_machine.keyExists(languageKeyPath(languageKey)))
        return QString();
    const QString name = m_machine.readString(languageKeyPath(languageKey), kHelpFileName);
    return name.isEmpty() ? QString() : installedFile(name);
}

QString RegistryConfig::resourceLibraryPath() const { return resourceLibraryPathOf(readUserLanguage()); }

QString RegistryConfig::resourceLibraryPathOf(const QString& languageKey) const
{
    if (languageKey.isEmpty() || !m_machine.keyExists(languageKeyPath(languageKey)))
        return QString();
    const QString name = m_machine.readString(languageKeyPath(languageKey), kGuiResource);
    return name.isEmpty() ? QString() : installedFile(name);
}

int RegistryConfig::supportedLanguageTest(const QString& languageKey, const QStringList& languages)
{
    // This case comes first, so a list of only "English" gives -1 even when languageKey is
    // "English" itself.
    if (languages.size() == 1 && languages.front() == QLatin1String("English"))
        return -1;
    return languages.contains(languageKey, Qt::CaseSensitive) ? 1 : 0;
}

QString RegistryConfig::convertDealerDefault(const QString& units)
{
    QString text;
    text.reserve(units.size() + 16);
    // Each zero unit that is not the last becomes a line break, and a final zero is kept for
    // upToZero to cut. The units A 0 B 0 give "A\r\nB"; A 0 B 0 0 give "A\r\nB\r\n", since the
    // first of the two closing zeros is not the last unit.
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (units[i].unicode() == 0 && i + 1 < units.size())
            text += QStringLiteral("\r\n");
        else
            text += units[i];
    }
    // The stored text is what precedes the (normally final) zero unit.
    return upToZero(text);
}

void RegistryConfig::copyDealerDefaults()
{
    const QString languageKey = readUserLanguage();
    if (languageKey.isEmpty())
        return;
    const QString key = languageKeyPath(languageKey);
    if (!m_user.keyExists(key) && !m_user.createKey(key))
        return;
    for (const QString* name : {&kLeft, &kMiddle, &kRight}) {
        if (m_user.queryValue(key, *name))
            continue; // the user's own text, even an empty one, is never replaced
        const auto fallback = m_machine.queryValue(key, *name);
        // A default too large for its buffer counts as absent rather than being cut mid-line.
        const QString units = fallback && fallback->data.size() <= kDealerDefaultMaxBytes ? fallback->units() : QString();
        // With no usable default an empty text is still stored. The value then exists, so the next
        // start leaves it alone and the dealer reads, which need all three values, do not fail for
        // its absence.
        m_user.setValue(key, *name, RegValue::multiSz(convertDealerDefault(units)));
    }
}

std::optional<DealerTexts> RegistryConfig::readDealerTextsForDialog(const QString& languageKey) const
{
    if (languageKey.isEmpty()) {
        show(Msg::NoLanguage);
        return std::nullopt;
    }
    const QString key = languageKeyPath(languageKey);
    if (!m_user.keyExists(key)) {
        show(Msg::OpenRegistry);
        return std::nullopt;
    }
    DealerTexts texts;
    bool allRead = true;
    for (const auto& [name, field] : dealerFields()) {
        const auto value = m_user.queryValue(key, *name);
        // The limit counts bytes, not characters: 502 bytes are 251 UTF-16 units, and exactly 502
        // still passes.
        if (value && value->data.size() > DealerDialogMaxBytes) {
            show(Msg::DealerTooLong);
            return std::nullopt;
        }
        if (!value) {
            // A missing text is only noted here, so that a too long one found later in the loop
            // still decides which message is shown. One operation thus shows a single message.
            allRead = false;
            continue;
        }
        // Only the value's own units: a 502-byte text fills the buffer without a terminator.
        texts.*field = upToZero(value->units());
    }
    if (!allRead) {
        show(Msg::LoadDealerFailed);
        return std::nullopt;
    }
    return texts;
}

bool RegistryConfig::storeDealerTexts(const QString& languageKey, const DealerTexts& texts)
{
    return storeDealerFields(languageKey, texts, {&DealerTexts::left, &DealerTexts::middle, &DealerTexts::right});
}

bool RegistryConfig::storeDealerFields(const QString& languageKey, const DealerTexts& texts,
                                       const QList<QString DealerTexts::*>& fields)
{
    const QString key = languageKeyPath(languageKey);
    // The key is not created here: a store for a language whose user key is absent fails with a
    // message. copyDealerDefaults() is what creates the key, for the user's stored language.
    if (languageKey.isEmpty() || !m_user.keyExists(key)) {
        show(Msg::OpenRegistry);
        return false;
    }
    // One write of the named values under the hive's lock: two stores of different texts at the same
    // time both stay.
    QList<std::pair<QString, RegValue>> values;
    // Walking dealerFields() rather than fields ties each member to its value name, and a member
    // listed twice in fields is still written once.
    for (const auto& [name, field] : dealerFields())
        if (fields.contains(field))
            values.append({*name, RegValue::multiSz(withCrLf(texts.*field))});
    if (!m_user.setValues(key, values)) {
        show(Msg::WriteRegistry);
        return false;
    }
    return true;
}

// Unlike the dialog's read, this one shows no message and sets no size limit; one missing text
// makes the whole result empty.
std::optional<DealerTexts> RegistryConfig::readDealerTextsForReport(const QString& languageKey) const
{
    const QString key = languageKeyPath(languageKey);
    if (languageKey.isEmpty() || !m_user.keyExists(key))
        return std::nullopt;
    DealerTexts texts;
    for (const auto& [name, field] : dealerFields()) {
        const auto value = m_user.queryValue(key, *name);
        if (!value)
            return std::nullopt;
        texts.*field = upToZero(value->units());
    }
    return texts;
}

} // namespace kivo
