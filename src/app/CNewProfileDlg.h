#pragma once

#include <QDialog>

class QListWidget;

namespace kivo::app {

// The model template chooser of File New: the template files of the installation by name.
class CNewProfileDlg : public QDialog {
    Q_OBJECT
public:
    // names: the template names without their extension, in the order the folder lists them.
    // The chooser of the demo radio has the same shape, with its own caption and group text.
    CNewProfileDlg(const QStringList& names, QWidget* parent = nullptr, int captionNumber = 272, int groupNumber = 273);

    QString chosenName() const;
    QListWidget* list() const { return m_list; }

    // The ".rc9" files of folder (no sub-folders), without the extension.
    static QStringList templateNames(const QString& folder);

private:
    QListWidget* m_list;
};

} // namespace kivo::app
