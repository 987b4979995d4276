#pragma once

#include "views/CBaseView.h"

namespace kivo {

// The page of a kind that has no page class of its own yet: its title band alone.
class CTitleOnlyView : public CBaseView {
    Q_OBJECT
public:
    CTitleOnlyView(ProfileEditSession& session, int kind, QWidget* parent = nullptr);

protected:
    void LoadRes() override;
    void LoadData() override {}
};

} // namespace kivo
