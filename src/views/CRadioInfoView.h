#pragma once

#include "views/CBaseView.h"

namespace kivo {

// What the profile records about its radio: region code, serial number, firmware and codeplug
// versions, frequency ranges and channel capacity. Read only.
class CRadioInfoView : public CBaseView {
    Q_OBJECT
public:
    explicit CRadioInfoView(ProfileEditSession& session, QWidget* parent = nullptr);

protected:
    void LoadRes() override;
    void LoadData() override;
};

} // namespace kivo
