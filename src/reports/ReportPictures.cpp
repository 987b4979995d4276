/*
 * Lists the picture file names for a model kind, tells the kind from a model code or a profile,
 * and checks which names a folder holds. found() walks the list of names(), so its result is a
 * subset in the same order and comparing the two sizes shows whether a picture is missing.
 */
#include "reports/ReportPictures.h"

#include "codeplug/ModelCode.h"
#include "xml/XmlDocument.h"

#include <QFile>

namespace kivo {

QStringList ReportPictures::names(bool displayModel)
{
    QStringList names = {QStringLiteral("HandoutHeader.jpg"), QStringLiteral("HandoutFooter.jpg"),
                         displayModel ? QStringLiteral("Display.jpg") : QStringLiteral("Rotary.jpg")};
    const int numbered = displayModel ? 15 : 11;
    for (int i = 1; i <= numbered; ++i)
        names << QStringLiteral("%1.jpg").arg(i);
    return names;
}

bool ReportPictures::isDisplayModel(const QString& modelCode)
{
    return ModelCode(modelCode).isDisplay();
}

bool ReportPictures::isDisplayModel(const XmlDocument& profile)
{
    // local-name() so that the live profile (namespaced) and the report copy (plain) both work
    const XmlNode factory = profile.selectSingleNode(QStringLiteral("/*/*[local-name()='factory_setting']"));
    // A profile without the element counts as not a display model.
    return !factory.isNull() && isDisplayModel(factory.getAttribute(QStringLiteral("model")));
}

QStringList ReportPictures::found(const QString& folder, bool displayModel)
{
    QStringList found;
    for (const QString& name : names(displayModel)) {
        QFile file(folder + QLatin1Char('/') + name);
        // Opened, not just looked up: a file that exists but cannot be read is left out.
        if (file.open(QIODevice::ReadOnly))
            found << name;
    }
    return found;
}

} // namespace kivo
