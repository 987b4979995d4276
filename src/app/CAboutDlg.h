#pragma once

#include <QDialog>

namespace kivo::app {

// The About box: product name, version and the notices.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const QString& productVersion, QWidget* parent = nullptr);
};

} // namespace kivo::app
