#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kivo::app {

// The progress of a read or write: the status text, the bar and OK, which is enabled only once
// the transfer has succeeded. It cannot be dismissed while the transfer runs.
class CReadWriteDialog : public QDialog {
    Q_OBJECT
public:
    explicit CReadWriteDialog(QWidget* parent = nullptr);

    // notice: a line above the status that stays for the whole transfer (the demo radio), or empty.
    void start(const QString& title, const QString& status, const QString& notice = QString());
    void setProgress(int percent, const QString& status);
    void setConfirmable();
    // Closes the dialog for good (the transfer has ended).
    void finish();

    QLabel* statusText() const { return m_status; }
    QLabel* notice() const { return m_notice; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* okButton() const { return m_ok; }

signals:
    void confirmed();

public slots:
    void reject() override; // Escape and the window's close button do nothing

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_notice;
    QLabel* m_status;
    QProgressBar* m_bar;
    QPushButton* m_ok;
    bool m_finishing = false;
};

} // namespace kivo::app
