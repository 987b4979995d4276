#pragma once

#include "profile/ScanList.h"
#include "views/CBaseView.h"
#include "views/PageFrontend.h"

#include <memory>

class QPushButton;
class QTreeWidget;

namespace kivo {

// The scan list: the channels not in it on the left, its members on the right, Add and Remove
// between them. A selection in one list clears the other's, so only one button is ever enabled.
class CScanView : public CBaseView {
    Q_OBJECT
public:
    explicit CScanView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~CScanView() override;

protected:
    void LoadRes() override;
    void LoadData() override;

private:
    void fill();
    void updateButtons();
    void move(bool toMembers);
    // Selects the row of a name (the first row for none) and gives the list the focus.
    static void selectRow(QTreeWidget* list, const ScanList::Anchor& anchor);

    std::unique_ptr<ScanList> m_scanList;
    PageFrontend m_frontend;
    QTreeWidget* m_lists[2] = {};
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    bool m_clearing = false;
};

} // namespace kivo
