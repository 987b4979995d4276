#pragma once

#include "platform/MessageSink.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

class Hive;

// The three dealer texts of one language: lines separated by CR LF.
struct DealerTexts {
    QString left;   // DealerInfoLeft, dealer information
    QString middle; // DealerInfoMiddle, notes
    QString right;  // DealerInfoRight, contact information
    bool operator==(const DealerTexts&) const = default;
};

// The configuration kept in the two hives: the machine hive written by the installer (only read
// here) and the user hive created from its defaults at a user's first start. Messages that an
// operation shows go to the sink by number.
class RegistryConfig {
public:
    static QString applicationKey(); // "Software\Corvalle\Kivo BR China Dealer CPS"

    RegistryConfig(const Hive& machine, Hive& user, MessageSink sink = {});

    // Start-up: the user keys, CurrentLanguage and ShowContextHelp from the machine defaults, the
    // dealer defaults. False (after message 130 where one is due) ends the start-up.
    bool initializeRegistry();

    QString readUserLanguage() const;
    // The programming cable the user chose, by its stable identity ("ftdi:SERIAL",
    // "tty:/dev/serial/by-id/..."), or "" for any programming cable; "" clears it.
    QString readCableChoice() const;
    bool storeCableChoice(const QString& identity);
    bool storeUserLanguage(const QString& languageKey);
    QString readDefaultLanguage() const;
    // InstallPath; a relative value is taken relative to the machine hive's folder. "" when absent.
    QString readInstallPath() const;
    std::optional<quint32> readUserHelpPanePreference() const;
    std::optional<quint32> readDefaultHelpPanePreference() const;
    bool storeHelpPanePreference(bool shown);
    bool helpPanePreferred() const;
    // HelpFileName of the given (the process's) language below InstallPath, or "".
    QString helpFilePath(const QString& languageKey) const;
    // GUIResource of the user's stored CurrentLanguage below InstallPath, or "".
    QString resourceLibraryPath() const;
    // GUIResource of the given language below InstallPath, or "".
    QString resourceLibraryPathOf(const QString& languageKey) const;
    // A path below the installation folder, "" when InstallPath is empty.
    QString installedFile(const QString& relative) const;

    // -1 when the list is exactly {"English"}; else 1 when it holds the key, 0 when not.
    static int supportedLanguageTest(const QString& languageKey, const QStringList& languages);

    // Dealer texts of a language (the process's language key).
    void copyDealerDefaults();
    std::optional<DealerTexts> readDealerTextsForDialog(const QString& languageKey) const; // 264, 373, 375, 263
    bool storeDealerTexts(const QString& languageKey, const DealerTexts& texts);            // 373, 374
    // Stores only the named texts of texts; the others keep what they have.
    bool storeDealerFields(const QString& languageKey, const DealerTexts& texts, const QList<QString DealerTexts::*>& fields);
    std::optional<DealerTexts> readDealerTextsForReport(const QString& languageKey) const;

    // A default dealer text (zero-separated strings) as the lines of a user text.
    static QString convertDealerDefault(const QString& units);

    static constexpr qint64 DealerDialogMaxBytes = 502;

private:
    void show(int messageNumber) const;

    const Hive& m_machine;
    Hive& m_user;
    MessageSink m_sink;
};

} // namespace kivo
