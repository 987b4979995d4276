#pragma once

#include "plans/ChannelPlan.h"

#include <QDialog>

class QLabel;
class QRadioButton;
class QTableWidget;

namespace kivo {
class CKivoCPSDoc;
}

namespace kivo::app {

// The preview of File ▸ Import Channels: what a channel plan would change in the profile, row by
// row with each refused row's reason, for the placement chosen; Import or Cancel. The preview runs
// the import under the rules and puts the profile back; after Import, the caller applies outcome()
// (apply() does) and records it as one undo step.
class CImportChannelsDlg : public QDialog {
    Q_OBJECT
public:
    CImportChannelsDlg(CKivoCPSDoc& document, ChannelPlan::Table table, NominalPower power, const QString& fileName,
                       QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QLabel* summary() const { return m_summary; }
    const ChannelPlan::Report& report() const { return m_report; }
    // Applies the previewed import to the document; its outcome is the undo step.
    EditOutcome apply();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void preview();
    ChannelPlan::Placement placement() const;

    CKivoCPSDoc& m_document;
    ChannelPlan::Table m_plan;
    NominalPower m_power;
    ChannelPlan::Report m_report;
    QRadioButton* m_placements[3];
    QTableWidget* m_table;
    QLabel* m_summary;
    QPushButton* m_import;
};

} // namespace kivo::app
