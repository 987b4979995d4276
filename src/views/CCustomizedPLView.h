#pragma once

#include "views/CustomizedCodesView.h"

namespace kivo {

// The six customized PL tones, in hertz with one decimal.
class CCustomizedPLView : public CustomizedCodesView {
    Q_OBJECT
public:
    explicit CCustomizedPLView(ProfileEditSession& session, QWidget* parent = nullptr)
        : CustomizedCodesView(session, CustomizedPLPage, CustomizedCodes::PL, parent)
    {
    }
};

} // namespace kivo
