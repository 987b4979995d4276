#pragma once

#include "platform/MessageSink.h"
#include "platform/RegistryConfig.h"
#include "settings/ButtonFeatures.h"
#include "xml/XmlDocument.h"

#include <QString>
#include <optional>

namespace kivo {

class AppEnvironment;
class StringTable;

// What a report depends on besides the profile: the installation, the user-interface language
// fixed at start-up and the system's 8-bit code page.
struct ReportSettings {
    QString installPath;
    QString languageKey;
    QString decimalSeparator = QStringLiteral(".");
    int systemCodePage = 1252;
    const StringTable* strings = nullptr; // null: the process table
    ButtonFeatures buttons;               // the names of the button features

    // The installation, language and code page as start-up left them.
    static ReportSettings fromApp(const AppEnvironment& app);
};

// A report file written by Save: what the viewer needs to show, print and e-mail it.
struct SavedReport {
    QString path;     // the file
    QString folder;   // the report folder it lies in, with the pictures
    bool hasPictures = false;
    bool displayModel = false;
};

// The two reports of a profile as HTML: the customer handout (GenSpecReport) and the detailed
// report (GenOverviewReport). The templates and pictures are the installation's "Report" folder;
// the live profile is never changed. Messages are shown through the sink; a null result means no
// report (after its message, or silently when the dealer texts cannot be read).
class ReportGenerator {
public:
    enum class Kind { Handout, Detailed };

    ReportGenerator(ReportSettings settings, const RegistryConfig& registry, MessageSink sink = {});

    std::optional<QString> genSpecReport(const QString& profileXml) const;
    std::optional<QString> genOverviewReport(const QString& profileXml) const;

    QString fileName(Kind kind) const;
    QString reportFolder() const; // "<install>/Report"

    // Generates the report and writes it as Save does; null after its message.
    std::optional<SavedReport> produce(Kind kind, const QString& profileXml,
                                       const QString& fallback = fallbackFolder()) const;

    // The file part of showing a report: the file in the installation's report folder or, when it
    // cannot be created there, in fallback beside copies of the ".jpg" pictures. FF FE and
    // the text as UTF-16LE. Message 420 and null when neither folder takes it.
    std::optional<SavedReport> save(const QString& fileName, const QString& text,
                                    const QString& fallback = fallbackFolder()) const;
    // The bytes of a report file: FF FE and the text as UTF-16LE.
    static QByteArray encodeReport(const QString& text);
    // The text of such bytes (a terminating zero character dropped); null when they are not.
    static std::optional<QString> decodeReport(const QByteArray& bytes);
    // "$XDG_CACHE_HOME/kivocps/Report" (or below ~/.cache); the temporary folder without a home.
    static QString fallbackFolder();

    // The profile text without its default-namespace declaration, in a document of its own.
    static XmlDocument profileCopy(const QString& profileXml);
    // A dealer text for the handout: HTML-escaped, each CR LF a "<BR>", ending in "<BR>".
    static QString escapeDealerText(const QString& text);
    static QString dealerBlock(const DealerTexts& texts); // escaped texts expected

    static const QString DealerPlaceholder; // "<p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p>"
    static const QString RowPlaceholder;    // "ABCDEFGTRTRT…FCKUOPQWBFDSA"

private:
    const StringTable& strings() const;
    QString transform(const XmlDocument& profile, const XmlDocument& styleSheet) const;
    void showError(int messageNumber) const;

    ReportSettings m_settings;
    const RegistryConfig& m_registry;
    MessageSink m_sink;
};

} // namespace kivo
