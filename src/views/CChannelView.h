#pragma once

#include "profile/ChannelEditor.h"
#include "views/CBaseView.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kivo {

// One channel: its name, disable flag, receive and transmit frequency, bandwidth, power and code,
// scrambling, repeater mode and scan options. The channel editor holds the rules; the page shows
// its state and passes the user's choices, each choice one undo step.
class CChannelView : public CBaseView, public ChannelEditor::Frontend {
    Q_OBJECT
public:
    explicit CChannelView(ProfileEditSession& session, QWidget* parent = nullptr);
    ~CChannelView() override;

    bool CommitEdits() override;
    void BeginRename() override;
    // The channel was renamed elsewhere (the tree): show its name and title again.
    void OnUpdate();

protected:
    void LoadRes() override;
    void LoadData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool write(const CDataItem& item, const QString& attribute, const QVariant& value) override;
    void showMessage(int number) override;
    bool askYesNo(int number) override;

    // Runs one choice of the user as one undo step, then shows the channel as it is now.
    template <class F>
    void act(int labelId, F&& choice);
    void showState();
    void fillFrequencyList(ChannelEditor::Side side);
    bool commitName(bool forced);
    QComboBox* combo(int id) const;
    QCheckBox* checkBox(int id) const;

    std::unique_ptr<ChannelEditor> m_editor;
    QLineEdit* m_name = nullptr;
    QStringList m_shownEntries[2];
};

} // namespace kivo
