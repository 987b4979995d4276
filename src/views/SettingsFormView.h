#pragma once

#include "profile/SettingsForm.h"
#include "views/CBaseView.h"
#include "views/PageFrontend.h"

#include <QHash>

class QLineEdit;

namespace kivo {

// A page of radio-wide settings shown from its form: lists and check boxes write at once, typed
// fields when they lose the focus to the page (and before a save), the password pair when both
// hold the same four digits. A refused change shows its message and the stored value again.
class SettingsFormView : public CBaseView {
    Q_OBJECT
public:
    SettingsFormView(ProfileEditSession& session, int kind, const SettingsForm& form, QWidget* parent = nullptr);

    bool CommitEdits() override;

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs one change of the user as one undo step; false when it was refused.
    template <class F>
    bool act(const SettingsForm::Control& c, F&& change);
    void showStored(const SettingsForm::Control& c);
    bool commitText(const SettingsForm::Control& c);
    // The password check when one of its fields is left (toOther: for the other one).
    bool leavePassword(QLineEdit* left, bool toOther);
    bool finishPassword(PasswordPair::Step step, QLineEdit* left);
    QLineEdit* edit(int fieldId) const;
    QLineEdit* otherPassword(const QLineEdit* field) const;

    const SettingsForm& m_form;
    PageFrontend m_frontend;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    bool m_passwordCheck = false; // off while a password message is on screen
};

} // namespace kivo
