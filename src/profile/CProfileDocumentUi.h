#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kivo {

// What a profile document asks of its window: the active page's pending edits, the save dialog,
// the save-changes question and the recent-file list. The window implements it with its pages and
// dialogs, the command line with its flags, tests with a script of answers.
class CProfileDocumentUi {
public:
    virtual ~CProfileDocumentUi() = default;

    enum Answer { Yes, No, Cancel };
    struct SaveRequest {
        QString proposedPath;
        QString defaultExtension;                // without its dot
        QList<QPair<QString, QString>> filters;  // label, pattern
    };

    // The active page commits its pending edits; true when there is no page.
    virtual bool commitEdits() { return true; }
    // The chosen path, or a null string when the user cancels.
    virtual QString askSavePath(const SaveRequest& request) = 0;
    // Whether to save the changes of the named document before it closes.
    virtual Answer askSaveChanges(const QString& documentName) = 0;
    virtual void addToRecentFiles(const QString& path) { Q_UNUSED(path); }
};

} // namespace kivo
