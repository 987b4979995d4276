#pragma once

#include "platform/MessageSink.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace kivo {

class RegistryConfig;

// The user-interface languages: their keys, the locale each selects and the decimal separator
// that follows from it; and the language state of this process, fixed at start-up.
class Languages {
public:
    // The thirteen language keys, in table order.
    static QStringList keys();
    // The numeric locale identifier of a key; 0 for "Chinese" and every key not in the table.
    static int localeId(const QString& languageKey);
    // The locale of a key; the user's default locale for identifier 0.
    static QLocale localeOf(const QString& languageKey);
    // The locale whose translations of Qt's own texts (the standard dialogs) go with a key: the
    // key's locale, and Simplified Chinese for "Chinese", whose numbers follow the user's locale.
    static QLocale translationLocaleOf(const QString& languageKey);
    // The locale's decimal separator, "." when it has none.
    static QString decimalSeparatorOf(const QString& languageKey);

    // The languages a user may choose, in table order: English, and each other key of the catalog's
    // list whose resource file is installed, so that no choice ends in the missing-file message.
    static QStringList offered(const QStringList& catalogLanguages, const RegistryConfig& registry);

    // Start-up: loads the resource file of the user's language into the process string table
    // unless the language is "English"; when it cannot, stores "English" as the user's language and
    // shows message 325. Then fixes the process language and separator from CurrentLanguage.
    static void startUp(RegistryConfig& registry, const MessageSink& sink);

    static void setProcessLanguage(const QString& languageKey);
    static QString processLanguage();
    static QString decimalSeparator(); // of the process language
};

} // namespace kivo
