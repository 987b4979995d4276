#pragma once

#include "profile/CustomizedCodes.h"
#include "views/CBaseView.h"

#include <QList>

class QLineEdit;

namespace kivo {

// The customized PL and DPL pages: six typed codes, each committed when its field loses the focus
// to the page, and all pending ones before the profile is saved.
class CustomizedCodesView : public CBaseView {
    Q_OBJECT
public:
    CustomizedCodesView(ProfileEditSession& session, int kind, CustomizedCodes::Kind codes, QWidget* parent = nullptr);

    bool CommitEdits() override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(int index) const { return m_fields.at(index); }
    // False after showing the page's message and focusing the field again.
    bool commit(int index);
    void showStored(int index);

    CustomizedCodes m_codes;
    QList<QLineEdit*> m_fields;
};

} // namespace kivo
