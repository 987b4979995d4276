#pragma once

#include "transfer/RadioSeries.h"

#include <QDialog>
#include <QTemporaryDir>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kivo::app {

// Device > Program Several Radios...: the profile in front written to one radio after another.
// The dialog only shows the series' signals: what to do next, each radio's line in the table,
// the summary at the end (and as CSV with Save Summary).
class CSeriesDlg : public QDialog {
    Q_OBJECT
public:
    // setup: the window's transfer set-up (cable, prompter, backups, log); profile: the document
    // to write (its text as it stands is what every radio gets).
    CSeriesDlg(TransferController::Setup setup, CKivoCPSDoc& profile, const ButtonFeatures& buttons, QWidget* parent);
    ~CSeriesDlg() override;

    RadioSeries* series() const { return m_series.get(); }
    QTableWidget* table() const { return m_table; }
    QLabel* status() const { return m_status; }

private:
    void start();
    void addRadio(const RadioSeries::Radio& radio);
    void ended();
    void saveSummary();
    void browseValues();
    void reject() override;

    TransferController::Setup m_setup;
    CKivoCPSDoc& m_profile;
    ButtonFeatures m_buttons;
    QTemporaryDir m_copyFolder;
    QString m_copy;
    std::unique_ptr<RadioSeries> m_series;
    QSpinBox* m_count = nullptr;
    QCheckBox* m_verify = nullptr;
    QLineEdit* m_values = nullptr;
    QCheckBox* m_again = nullptr;
    QLabel* m_status = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace kivo::app
