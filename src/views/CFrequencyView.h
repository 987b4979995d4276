#pragma once

#include "profile/FrequencyTable.h"
#include "views/CBaseView.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kivo {

// The RF frequency table: the entries in a list, and one entry's frequency, bandwidth, power and
// compander below it, edited after Add or Edit and stored by Save; Delete removes the entries no
// channel uses. The rules decide and say why they refuse.
class CFrequencyView : public CBaseView {
    Q_OBJECT
public:
    explicit CFrequencyView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~CFrequencyView() override;

    enum class Mode { Browse, Adding, Editing };
    Mode mode() const { return m_mode; }

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void setRow(int row, const FrequencyTable::Entry& entry);
    int selectedRow() const;
    void selectRow(int row);
    void showEntry(int row);
    void setMode(Mode mode);
    void updateButtons();
    void applyCompanderRule(bool bandwidthChanged);
    void onAddSave();
    void onEditSave();
    void onDeleteCancel();
    void save();
    void remove();
    void keepState();

    FrequencyTable m_table;
    QTableWidget* m_list = nullptr;
    QLineEdit* m_frequency = nullptr;
    QComboBox* m_bandwidth = nullptr;
    QComboBox* m_power = nullptr;
    QComboBox* m_compander = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_companderColumn = true;
    Mode m_mode = Mode::Browse;
    int m_shownBandwidth = -1;
};

} // namespace kivo
