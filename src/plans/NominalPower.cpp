/*
 * Builds a table of low and high watts by model code from XML text and looks figures up in it.
 * installed reads the file and passes its text to fromText; a failure on the way gives an empty
 * table, for which of returns nothing.
 */
#include "plans/NominalPower.h"

#include "settings/SettingFileReader.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNames.h"

#include <cmath>

namespace kivo {

NominalPower NominalPower::installed(const QString& installPath)
{
    QString text;
    if (installPath.isEmpty() || !SettingFileReader::readTextFile(installPath + QStringLiteral("/lib/NominalPower.stv"), text))
        return {};
    return fromText(text);
}

NominalPower NominalPower::fromText(const QString& text)
{
    NominalPower table;
    try {
        XmlDocument doc;
        doc.setSelectionNamespaces(dfnsSelectionNamespaces());
        if (!doc.loadXml(text))
            return {};
        const XmlNodeList models = doc.selectNodes(QStringLiteral("//dfns:Model"));
        for (int i = 0; i < models.length(); ++i) {
            const XmlNode m = models.item(i);
            bool lowOk = false, highOk = false;
            Entry e{m.getAttribute(QStringLiteral("code")),
                    {m.getAttribute(QStringLiteral("low")).toDouble(&lowOk),
                     m.getAttribute(QStringLiteral("high")).toDouble(&highOk), m.getAttribute(QStringLiteral("step"))}};
            // An empty code would be a prefix of any model, so such an entry is dropped, as is one
            // whose watts are not numbers.
            if (lowOk && highOk && !e.code.isEmpty())
                table.m_entries.append(e);
        }
    } catch (...) {
        return {};
    }
    return table;
}

std::optional<NominalPower::Figures> NominalPower::of(const QString& modelCode) const
{
    const Entry* best = nullptr;
    for (const Entry& e : m_entries)
        if (modelCode.startsWith(e.code, Qt::CaseInsensitive) && (!best || e.code.size() > best->code.size()))
            best = &e;
    return best ? std::optional<Figures>(best->figures) : std::nullopt;
}

int NominalPower::nearestLevel(const Figures& figures, double watts)
{
    // With 1 W and 4 W, 3 W gives level 1, while 2.5 W is a tie and gives 0.
    return std::fabs(watts - figures.high) < std::fabs(watts - figures.low) ? 1 : 0;
}

QString NominalPower::wattsText(double watts) { return QString::number(watts, 'f', 1) + QLatin1Char('W'); }

} // namespace kivo
