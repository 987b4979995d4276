#pragma once

#include "views/SettingsFormView.h"

namespace kivo {

// General settings: the codeplug password, power-up text, LEDs, programming mode, battery save,
// back light, time-out timer, reverse burst, battery type and the repeater's own settings.
class CSettingView : public SettingsFormView {
    Q_OBJECT
public:
    explicit CSettingView(ProfileEditSession& session, QWidget* parent = nullptr)
        : SettingsFormView(session, GeneralSettingsPage, SettingsForm::general(), parent)
    {
    }
};

} // namespace kivo
