#pragma once

#include "platform/MessageSink.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <variant>

namespace kivo {

// One argument of a printf-style text: a number, a text or a character.
class FormatArg {
public:
    FormatArg(int v) : m_value(qlonglong(v)) {}
    FormatArg(long v) : m_value(qlonglong(v)) {}
    FormatArg(long long v) : m_value(qlonglong(v)) {}
    FormatArg(unsigned v) : m_value(qulonglong(v)) {}
    FormatArg(unsigned long v) : m_value(qulonglong(v)) {}
    FormatArg(unsigned long long v) : m_value(qulonglong(v)) {}
    FormatArg(const QString& v) : m_value(v) {}
    FormatArg(const char* v) : m_value(QString::fromUtf8(v)) {}
    FormatArg(QChar v) : m_value(v) {}

    QString asText() const;
    qlonglong asInteger() const; // texts that are not numbers give 0
    QChar asChar() const;

private:
    std::variant<qlonglong, qulonglong, QString, QChar> m_value;
};

// The numbered user-interface texts. The English table is compiled in; a language resource file
// takes its place while loaded.
//
// Language resource file (the GUIResource of a language): UTF-8 text, one string per line as
//   NUMBER<TAB>text
// where the text may use the escapes \n (line feed), \r (carriage return), \t (tab) and \\ (a
// backslash); a backslash before any other character stands for itself. Empty lines and lines
// starting with # are ignored; a leading byte-order mark is allowed. Any other malformed line, a
// number outside 0..65535 or a number given twice makes the whole file fail to load.
// Numbers that the file does not list keep their English text, so a partial translation never
// shows an empty text where English has one.
class StringTable {
public:
    StringTable(); // English

    // The text of a number in the current table; "" for an absent number.
    QString LoadString(int number) const;
    // The text of a number with its printf-style placeholders filled from args.
    QString Format(int number, const QList<FormatArg>& args = {}) const;

    // Replaces the table by the file's; on failure the table is unchanged and error says why.
    bool loadLanguageFile(const QString& path, QString* error = nullptr);
    // The lines of a language resource file (without its byte-order mark); false, with error naming
    // path and the line, when the text is not one.
    static bool parseLanguageText(const QString& content, QHash<int, QString>* table, QString* error = nullptr,
                                  const QString& path = QString());
    void resetToEnglish();
    bool isEnglish() const { return m_translated.isEmpty(); }

    // printf-style formatting: %s %d %i %u %c %x %X with optional flags "-+#0", width, precision and
    // the length modifiers h, l, ll; "%%" is a percent sign. A placeholder without an argument gives
    // an empty text; a "%" that starts no conversion (as in "&, %, .") stays as it stands.
    static QString FormatText(const QString& text, const QList<FormatArg>& args);
    // The conversions of a text as written ("%s", "%02X", ...), in order; what a translation
    // must keep so that the same arguments fill it.
    static QStringList Placeholders(const QString& text);
    // The numbers of the English table, ascending: every number a translation has to give.
    static QList<int> englishNumbers();

    // The table of this process (the application's resources).
    static StringTable& Process();

    struct Entry {
        int number;
        const char16_t* text;
    };

private:
    static const Entry kEnglish[];
    static const std::size_t kEnglishCount;

    QHash<int, QString> m_translated;
};

// Shows message number through sink, formatted with args from the process table.
void ShowMessage(const MessageSink& sink, int number, const QList<FormatArg>& args = {});

} // namespace kivo
