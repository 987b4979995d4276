#pragma once

#include <QDialog>

#include <functional>

#include "radio/CableInventory.h"

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace kivo::app {

// Device > Cable...: the cables this computer has, the one in use, the user's choice kept by its
// stable identity, and "Find My Cable" (unplug, then plug in: the device that appears is the cable).
// The dialog only shows; choosing goes through the chooser the main frame gives it.
class CCableDialog : public QDialog {
    Q_OBJECT
public:
    CCableDialog(const QString& choice, std::function<bool(const QString&)> choose, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    // The seconds "Find My Cable" waits for a new device.
    void setFindSeconds(int seconds) { m_findSeconds = seconds; }

private:
    void refresh();
    void useSelected(bool any);
    void startFind();
    void pollFind();

    CableInventory m_inventory;
    QString m_choice;
    std::function<bool(const QString&)> m_choose;
    QTreeWidget* m_list = nullptr;
    QLabel* m_chosen = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_any = nullptr;
    QTimer* m_findTimer = nullptr;
    QStringList m_before;
    int m_findSeconds = 30;
    qint64 m_findUntil = 0;
};

} // namespace kivo::app
