#pragma once

#include <QDialog>

class QLineEdit;

namespace kivo::app {

// The codeplug password prompt of a protected radio: at most 4 digits, shown masked.
class CAskPwdDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAskPwdDlg(const QString& label, QWidget* parent = nullptr);
    QString password() const;
    QLineEdit* field() const { return m_field; }

    static constexpr int MaxDigits = 4;

private:
    QLineEdit* m_field;
};

} // namespace kivo::app
