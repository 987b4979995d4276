#pragma once

#include "views/CBaseView.h"

class QToolButton;

namespace kivo {

class ChannelTableView;

// The Channels item's page: its title, one large button that adds a channel, and below them the
// table of every channel (ChannelTableView) with the Sort Channels command.
class CChannelsView : public CBaseView {
    Q_OBJECT
public:
    explicit CChannelsView(ProfileEditSession& session, QWidget* parent = nullptr);

    ~CChannelsView() override;

    // The button adds while the rules allow another channel.
    void updateAddButton();
    ChannelTableView* channelTable() const { return m_table; }
    // The channels changed elsewhere (a rename in the tree): the table reads them again.
    void OnUpdate();

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void channelsChanged();

    QToolButton* m_add;
    QToolButton* m_sort;
    ChannelTableView* m_table;
};

} // namespace kivo
