#pragma once

#include <QString>

namespace kivo {

struct SavedReport;

// Save As of a shown report: the report file under another name. A report with pictures takes
// the pictures it shows along, into the folder "<name>_files" beside the copy (the form browsers
// save a complete page in), and its picture references point there, so the copy shows them
// wherever it is moved with its folder. Nothing of the user's is overwritten but the chosen file
// and that folder's pictures.
class ReportSaveAs {
public:
    // Empty on success, otherwise the system's reason; a failed save leaves an existing target as
    // it was.
    static QString save(const SavedReport& report, const QString& target);
    // The same for a report text not written yet, whose pictures lie in picturesFrom.
    static QString saveText(const QString& text, const QString& picturesFrom, bool hasPictures, bool displayModel,
                            const QString& target);
    static QString pictureFolder(const QString& target); // "<dir>/<name>_files"
};

} // namespace kivo
