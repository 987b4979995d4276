#pragma once

#include "profile/ButtonAssignments.h"
#include "views/CBaseView.h"
#include "views/PageFrontend.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;

namespace kivo {

class RadioPicture;

// The buttons page: the radio's picture beside the feature of each programmable button; the
// setting a feature brings (scramble button, call tone, preset channel) shows beside the button
// that carries it. Button Reset puts back the model's defaults.
class CButtonsView : public CBaseView {
    Q_OBJECT
public:
    explicit CButtonsView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~CButtonsView() override;

    RadioPicture* picture() const { return m_picture; }

protected:
    void LoadRes() override;
    void LoadData() override;

private:
    using B = ButtonAssignments;
    QComboBox* list(int id) const;
    bool buttonShown(int button) const;
    // Runs one change of the user as one undo step, then shows what the profile holds.
    template <class F>
    void act(int controlId, F&& change);
    void showStored();
    void showDependent(int button);
    void resetButtons();

    std::unique_ptr<ButtonAssignments> m_buttons;
    PageFrontend m_frontend;
    RadioPicture* m_picture = nullptr;
    QCheckBox* m_keypadLock = nullptr;
    QPushButton* m_reset = nullptr;
    QGridLayout* m_grid = nullptr;
    const ButtonAssignments::Dependent* m_shownPair[ButtonAssignments::ButtonCount] = {};
};

} // namespace kivo
