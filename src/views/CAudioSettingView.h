#pragma once

#include "views/SettingsFormView.h"

namespace kivo {

// Audio settings: microphone gains, VOX and iVOX levels, announcement language, roger and keypad beeps.
class CAudioSettingView : public SettingsFormView {
    Q_OBJECT
public:
    explicit CAudioSettingView(ProfileEditSession& session, QWidget* parent = nullptr)
        : SettingsFormView(session, AudioSettingsPage, SettingsForm::audio(), parent)
    {
    }
};

} // namespace kivo
