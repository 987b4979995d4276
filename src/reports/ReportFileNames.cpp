/*
 * Chooses a report's file name: the translated title where the language fits the system's code
 * page, the fixed English title otherwise, with ".htm" added in both cases.
 */
#include "reports/ReportFileNames.h"

#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"

#include <QStringList>

namespace kivo {

namespace {


QString fileName(const QString& languageKey, int codePage, const StringTable& strings, int number,
                 const char* english)
{
    if (!ReportFileNames::localisedNamesAllowed(languageKey, codePage))
        return QString::fromLatin1(english) + QStringLiteral(".htm");
    QString name = strings.LoadString(number) + QStringLiteral(".htm");
    // Only translated text goes through this loop; the English names contain none of these
    // characters. A title such as "A/B" becomes "A B", so its length stays the same.
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u' ';
    return name;
}

} // namespace

bool ReportFileNames::localisedNamesAllowed(const QString& languageKey, int systemCodePage)
{
    static const QStringList westernEuropean = {
        QStringLiteral("CaFrench"), QStringLiteral("Dutch"), QStringLiteral("French"),
        QStringLiteral("German"), QStringLiteral("Italian"), QStringLiteral("LaPortuguese"),
        QStringLiteral("LaSpanish"), QStringLiteral("Portuguese"), QStringLiteral("Spanish")};
    if (languageKey == QLatin1String("English"))
        return true;
    // Each group is tied to one code page: German passes on 1252, but on 1250 it falls back to the
    // English name.
    if (westernEuropean.contains(languageKey))
        return systemCodePage == 1252;
    if (languageKey == QLatin1String("Polish"))
        return systemCodePage == 1250;
    if (languageKey == QLatin1String("Russian"))
        return systemCodePage == 1251;
    // A language key not listed above gets the English names on every code page.
    return false;
}

QString ReportFileNames::detailed(const QString& languageKey, int systemCodePage, const StringTable& strings)
{
    return fileName(languageKey, systemCodePage, strings, Msg::DetailedReport, "Detailed Report");
}

QString ReportFileNames::handout(const QString& languageKey, int systemCodePage, const StringTable& strings)
{
    return fileName(languageKey, systemCodePage, strings, Msg::CustomerHandout, "Customer Handout");
}

} // namespace kivo
