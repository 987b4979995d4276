/*
 * Turns a profile's XML into an HTML report and puts it on disk. Both reports work on a private
 * copy of the profile with the button feature names added, run it through an XSLT sheet and then
 * patch the resulting text: the charset, a placeholder and, last, the "$#" labels. Errors thrown
 * on the way end in one wrapper that shows a message and returns null. Saving encodes the text,
 * tries the installation's folder first and the fallback folder second, and produce joins both
 * halves and adds what the viewer has to know.
 */
#include "reports/ReportGenerator.h"

#include "platform/CKivoCPSException.h"
#include "platform/CodePage.h"
#include "platform/MessageNumbers.h"
#include "platform/CheckedFileWriter.h"
#include "platform/StringTable.h"
#include "profile/CodeLabel.h"
#include "reports/ReportFileNames.h"
#include "reports/ReportLabels.h"
#include "reports/ReportPictures.h"
#include "settings/AppEnvironment.h"
#include "settings/SettingDocuments.h"
#include "xml/XmlException.h"
#include "xml/XmlNames.h"
#include "xml/XsltProcessor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

namespace kivo {

// Both placeholders are searched for literally in the transformed text: genSpecReport swaps the
// first for the dealer block, genOverviewReport the second for a "<tr>". They must match the
// templates character for character, or the marker stays in the page.
const QString ReportGenerator::DealerPlaceholder = QStringLiteral("<p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p>");
const QString ReportGenerator::RowPlaceholder =
    QStringLiteral("ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA");

namespace {


// The dealer block's column layout; each run of blanks is 15 spaces.
const QString kDealerBlock = QStringLiteral(
    "<table class='std'><tr><td><table width=\"100%%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"
    "               <tr>               <td width=\"33%%\" class=\"ItemVal\" align=\"left\" valign=\"top\">%s</td>"
    "               <td width=\"33%%\" class=\"ItemVal\" align=\"center\" valign=\"top\">%s</td>"
    "               <td width=\"33%%\" class=\"ItemVal\" align=\"right\" valign=\"top\">%s</td>"
    "               </tr>               </table></td></tr></table>");

// The template's frequency-limit variables and what they read instead.
const std::pair<const char*, const char*> kLimitVariables[] = {
    {"<xsl:variable name=\"rx_freq_start\" select=\"/KivoProfile/limit/@rx_start_freq\"/>",
     "<xsl:variable name=\"rx_freq_start\" select=\"/KivoProfile/limit/@start_freq\"/>"},
    {"<xsl:variable name=\"rx_freq_end\" select=\"/KivoProfile/limit/@rx_end_freq\"/>",
     "<xsl:variable name=\"rx_freq_end\" select=\"/KivoProfile/limit/@end_freq\"/>"},
    {"<xsl:variable name=\"tx_freq_start\" select=\"/KivoProfile/limit/@tx_start_freq\"/>",
     "<xsl:variable name=\"tx_freq_start\" select=\"/KivoProfile/limit/@start_freq\"/>"},
    {"<xsl:variable name=\"tx_freq_end\" select=\"/KivoProfile/limit/@tx_end_freq\"/>",
     "<xsl:variable name=\"tx_freq_end\" select=\"/KivoProfile/limit/@end_freq\"/>"},
};

// A failed parse becomes an exception naming the document, so callers never go on with an empty
// one.
XmlDocument parsed(const QString& text, const QString& what)
{
    XmlDocument doc;
    if (!doc.loadXml(text))
        throw XmlException(QStringLiteral("%1 does not parse").arg(what), doc.parseError().reason);
    return doc;
}

// The report file is UTF-16 (EncodeReport); the page says so.
void declareUtf16(QString& report)
{
    // The match stays inside one meta tag, and the name must follow "charset=" directly:
    // "charset=utf-8" becomes "charset=UTF-16", while the captured part before it is kept.
    static const QRegularExpression charset(QStringLiteral("(<meta\\b[^>]*\\bcharset=)[A-Za-z0-9_.:-]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    report.replace(charset, QStringLiteral("\\1UTF-16"));
}

// The names of the button features, for the templates to show every feature by name.
void addButtonFeatures(XmlDocument& copy, const ButtonFeatures& buttons)
{
    // This changes the document it is given, so it may only get the copy made by profileCopy. The
    // new list becomes the last child of the root element.
    XmlNode root = copy.documentElement();
    XmlNode list = root.appendChild(copy.createElement(QStringLiteral("button_features"), QString()));
    for (const QList<ButtonFeatures::Feature>* section : {&buttons.common, &buttons.display, &buttons.nonDisplay, &buttons.preset})
        for (const ButtonFeatures::Feature& f : *section) {
            XmlNode feature = list.appendChild(copy.createElement(QStringLiteral("feature"), QString()));
            feature.setAttribute(QStringLiteral("value"), QString::number(f.value));
            feature.setAttribute(QStringLiteral("name"), f.name);
        }
}

// Either report ends without a text on an error: our own shows its number, any other the
// missing-files message.
std::optional<QString> reported(const MessageSink& sink, const std::function<std::optional<QString>()>& generate)
{
    // Handlers are tried in order, so the one that knows a message number stands before the
    // general one.
    try {
        return generate();
    } catch (const CKivoCPSException& e) {
        ShowMessage(sink, e.messageNumber());
    } catch (const std::exception&) {
        ShowMessage(sink, Msg::FilesMissing);
    }
    return std::nullopt;
}

} // namespace

ReportSettings ReportSettings::fromApp(const AppEnvironment& app)
{
    // strings stays null here, which makes the generator use the process table, the same one the
    // button names are taken from.
    ReportSettings settings;
    settings.installPath = app.installPath();
    settings.languageKey = app.languageKey();
    settings.decimalSeparator = app.decimalSeparator();
    settings.systemCodePage = CodePage::systemCodePage(app.machineHive());
    settings.buttons = ButtonFeatures::fromDocument(app.settings().buttonList, app.regionName(), StringTable::Process());
    return settings;
}

// The registry is kept by reference and the string table in the settings by pointer; both must
// outlive the generator.
ReportGenerator::ReportGenerator(ReportSettings settings, const RegistryConfig& registry, MessageSink sink)
    : m_settings(std::move(settings)), m_registry(registry), m_sink(std::move(sink))
{
}

const StringTable& ReportGenerator::strings() const
{
    return m_settings.strings ? *m_settings.strings : StringTable::Process();
}

void ReportGenerator::showError(int messageNumber) const { ShowMessage(m_sink, messageNumber); }

QString ReportGenerator::reportFolder() const { return m_settings.installPath + QStringLiteral("/Report"); }

QString ReportGenerator::fileName(Kind kind) const
{
    return kind == Kind::Handout
               ? ReportFileNames::handout(m_settings.languageKey, m_settings.systemCodePage, strings())
               : ReportFileNames::detailed(m_settings.languageKey, m_settings.systemCodePage, strings());
}

XmlDocument ReportGenerator::profileCopy(const QString& profileXml)
{
    QString text = profileXml;
    // XPath 1.0 matches a name without a prefix only to elements in no namespace, so paths such as
    // "/KivoProfile/setting" find nothing while the default namespace is declared. XML allows
    // either quote, hence two passes. Only a declaration with exactly this URI and one blank
    // before it is removed.
    for (QChar quote : {u'"', u'\''})
        text.replace(QStringLiteral(" xmlns=") + quote + ProfileNamespaceUri + quote, QString());
    return parsed(text, QStringLiteral("The profile copy"));
}

QString ReportGenerator::escapeDealerText(const QString& text)
{
    QString escaped = text;
    // The order matters. "&" goes first, or the "&" of a fresh "&lt;" would be escaped again. The
    // line breaks go last, or the brackets of "<BR>" would be escaped too.
    escaped.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"))
        .replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    // A text that already ends in CR LF gets no second break, and an empty text becomes a single
    // "<BR>". "A", CR LF, "B" gives "A<BR>B<BR>".
    if (!escaped.endsWith(QStringLiteral("<BR>")))
        escaped += QStringLiteral("<BR>");
    return escaped;
}

QString ReportGenerator::dealerBlock(const DealerTexts& texts)
{
    return StringTable::FormatText(kDealerBlock, {texts.left, texts.middle, texts.right});
}

QString ReportGenerator::transform(const XmlDocument& profile, const XmlDocument& styleSheet) const
{
    return XsltProcessor(reportFolder()).transform(profile, styleSheet);
}

std::optional<QString> ReportGenerator::genSpecReport(const QString& profileXml) const
{
    return reported(m_sink, [&]() -> std::optional<QString> {
        // Asked before the template is loaded, so that unreadable dealer texts end the report
        // before a message about the template can appear.
        if (!m_registry.readDealerTextsForReport(m_settings.languageKey))
            return std::nullopt;
        const auto sheet = LoadSettingDoc(m_settings.installPath, QStringLiteral("Handout.xsl"), false, m_sink);
        if (!sheet)
            return std::nullopt;
        XmlDocument copy = profileCopy(profileXml);
        addButtonFeatures(copy, m_settings.buttons);
        const auto dealer = m_registry.readDealerTextsForReport(m_settings.languageKey);
        if (!dealer)
            return std::nullopt;
        // The dealer block is pasted into finished HTML, where nothing escapes it any more, so
        // each text is escaped here.
        const DealerTexts escaped{escapeDealerText(dealer->left), escapeDealerText(dealer->middle),
                                  escapeDealerText(dealer->right)};
        QString report = transform(copy, *sheet);
        declareUtf16(report);
        // Done after the transform because the block is HTML text and not part of the profile or
        // the sheet.
        report.replace(DealerPlaceholder, dealerBlock(escaped));
        ReportLabels::apply(report, ReportLabels::handout(strings()));
        return report;
    });
}

std::optional<QString> ReportGenerator::genOverviewReport(const QString& profileXml) const
{
    return reported(m_sink, [&]() -> std::optional<QString> {
        XmlDocument copy = profileCopy(profileXml);
        addButtonFeatures(copy, m_settings.buttons);
        const auto sheet = LoadSettingDoc(m_settings.installPath, QStringLiteral("Detailed.xsl"), false, m_sink);
        if (!sheet)
            return std::nullopt;

        // Taken once before the loop, since the code settings belong to the whole profile and
        // serve each channel.
        const auto readSetting = CodeLabel::fromSettingElement(copy.selectSingleNode(QStringLiteral("/KivoProfile/setting")));
        for (XmlNode channel : copy.selectNodes(QStringLiteral("/KivoProfile/channels/channel"))) {
            for (const QString& attribute : {QStringLiteral("rx_code"), QStringLiteral("tx_code")}) {
                if (!channel.hasAttribute(attribute))
                    continue;
                // toInt gives 0 for text that is no number, so such a value, 0 and negative
                // numbers keep their attribute as it is. A positive code is replaced by its label,
                // in the copy only.
                const int code = channel.getAttribute(attribute).toInt();
                if (code > 0)
                    channel.setAttribute(attribute, CodeLabel::text(code, readSetting, m_settings.decimalSeparator, strings()));
            }
        }

        // The sheet is adapted as text and parsed again below, because the separator and the limit
        // variables have to be settled before the transform compiles it.
        QString sheetText = sheet->xml();
        sheetText.replace(QStringLiteral("$#SPLITTER"), m_settings.decimalSeparator);
        // Number patterns must use the same separator: with "," a pattern "#.##" becomes "#,##".
        // With "." this changes nothing.
        sheetText.replace(QStringLiteral("#."), QLatin1Char('#') + m_settings.decimalSeparator);
        // These are literal replacements in the serialised sheet, so a definition with other
        // spacing or attribute order is left alone and keeps reading its own attribute.
        for (const auto& [definition, replacement] : kLimitVariables)
            sheetText.replace(QString::fromLatin1(definition), QString::fromLatin1(replacement));
        const XmlDocument adapted = parsed(sheetText, QStringLiteral("Detailed.xsl"));

        QString report = transform(copy, adapted);
        declareUtf16(report);
        // A lone opening tag cannot stand in a well-formed XSLT sheet, so the row start is put in
        // only once the output is plain text.
        report.replace(RowPlaceholder, QStringLiteral("<tr>"));
        ReportLabels::apply(report, ReportLabels::detailed(strings(), m_settings.decimalSeparator));
        return report;
    });
}

QString ReportGenerator::fallbackFolder()
{
    // An empty location means that no cache folder could be determined; the temporary folder takes
    // its place.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return (cache.isEmpty() ? QDir::tempPath() : cache) + QStringLiteral("/kivocps/Report");
}

QByteArray ReportGenerator::encodeReport(const QString& text)
{
    // QString already holds UTF-16 units, so each is written as it is, low byte first: "A"
    // (U+0041) becomes 41 00. A character outside the basic plane is simply two units, and n units
    // give 2 + 2n bytes.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

std::optional<QString> ReportGenerator::decodeReport(const QByteArray& bytes)
{
    // Empty input and an odd length are both refused, so the loop can read two bytes at a time
    // without passing the end. The mark alone gives an empty text, not null.
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return std::nullopt;
    QString text;
    text.reserve((bytes.size() - 2) / 2);
    // The uchar casts stop a byte of 0x80 or more from being sign-extended, which would fill the
    // upper bits of the unit.
    for (qsizetype i = 2; i < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    if (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

std::optional<SavedReport> ReportGenerator::save(const QString& fileName, const QString& text,
                                                 const QString& fallback) const
{
    const QByteArray bytes = encodeReport(text);
    QString reason;
    // Both attempts write the same bytes and share reason, which the message below shows with the
    // fallback path.
    const auto writeIn = [&](const QString& folder) {
        return CheckedFileWriter::write(folder + QLatin1Char('/') + fileName, bytes, &reason);
    };

    SavedReport saved;
    saved.folder = reportFolder();
    if (!writeIn(saved.folder)) {
        saved.folder = fallback;
        // The result needs no check of its own: without the folder the write that follows fails
        // and gives the message.
        QDir().mkpath(saved.folder);
        if (!writeIn(saved.folder)) {
            if (m_sink)
                m_sink(Msg::ReportFailed, StringTable::Process().Format(Msg::ReportFailed) + QLatin1Char('\n') +
                                            StringTable::Process().Format(Msg::CannotWrite,
                                                                          {saved.folder + QLatin1Char('/') + fileName, reason}));
            return std::nullopt;
        }
        const QDir installed(reportFolder());
        for (const QString& picture : installed.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
            const QString target = saved.folder + QLatin1Char('/') + picture;
            // QFile::copy does not overwrite, so an older picture has to go first. Neither result
            // is checked; a picture that cannot be copied does not stop the report from being
            // saved.
            QFile::remove(target);
            QFile::copy(installed.filePath(picture), target);
        }
    }
    saved.path = saved.folder + QLatin1Char('/') + fileName;
    return saved;
}

std::optional<SavedReport> ReportGenerator::produce(Kind kind, const QString& profileXml,
                                                    const QString& fallback) const
{
    const auto text = kind == Kind::Handout ? genSpecReport(profileXml) : genOverviewReport(profileXml);
    if (!text)
        return std::nullopt;
    // Generation and saving show their own messages, so a null from either is just passed on.
    auto saved = save(fileName(kind), *text, fallback);
    if (!saved)
        return std::nullopt;
    saved->hasPictures = kind == Kind::Handout;
    try {
        // The profile is parsed afresh because the copy used for the report was local to its
        // generation.
        saved->displayModel = ReportPictures::isDisplayModel(profileCopy(profileXml));
    } catch (const std::exception&) {
        saved->displayModel = false; // the report was generated from it, so it parses
    }
    return saved;
}

} // namespace kivo
