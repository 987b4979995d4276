#pragma once

#include "profile/EditFrontend.h"

namespace kivo {

class ProfileEditSession;

// The editing rules' way to the profile window: writes through the session without the rule's
// message, messages and questions through its prompter.
class PageFrontend : public EditFrontend {
public:
    explicit PageFrontend(ProfileEditSession& session) : m_session(session) {}

    bool write(const CDataItem& item, const QString& attribute, const QVariant& value) override;
    void showMessage(int number) override;
    bool askYesNo(int number) override;

private:
    ProfileEditSession& m_session;
};

} // namespace kivo
