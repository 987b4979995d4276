#pragma once

#include "views/CBaseView.h"

class QToolButton;

namespace kivo {

// The Channels item's page: its title and one large button that adds a channel.
class CChannelsView : public CBaseView {
    Q_OBJECT
public:
    explicit CChannelsView(ProfileEditSession& session, QWidget* parent = nullptr);

    // The button adds while the rules allow another channel.
    void updateAddButton();

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* m_add;
};

} // namespace kivo
