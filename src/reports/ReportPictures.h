#pragma once

#include <QString>
#include <QStringList>

namespace kivo {

class XmlDocument;

// The pictures the customer handout shows, by model kind, and their presence in a report folder.
class ReportPictures {
public:
    // Display models: header, footer, "Display.jpg", "1.jpg" … "15.jpg" (18 files); others:
    // header, footer, "Rotary.jpg", "1.jpg" … "11.jpg" (14 files).
    static QStringList names(bool displayModel);

    // Whether factory_setting's model attribute names a display model.
    static bool isDisplayModel(const QString& modelCode);
    // The same read from a profile (with or without the profile namespace).
    static bool isDisplayModel(const XmlDocument& profile);

    // The pictures of the list that can be opened for reading in folder, in list order.
    static QStringList found(const QString& folder, bool displayModel);
};

} // namespace kivo
