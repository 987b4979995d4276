#pragma once

#include "views/CustomizedCodesView.h"

namespace kivo {

// The six customized DPL codes, in octal.
class CCustomizedDPLView : public CustomizedCodesView {
    Q_OBJECT
public:
    explicit CCustomizedDPLView(ProfileEditSession& session, QWidget* parent = nullptr)
        : CustomizedCodesView(session, CustomizedDPLPage, CustomizedCodes::DPL, parent)
    {
    }
};

} // namespace kivo
