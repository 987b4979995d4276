/*
 * Shows the cables found by the inventory and lets the user pick one, return to any cable, or find
 * a cable by plugging it in. refresh() rebuilds the rows, the choice label and the status line
 * from a new listing and the current choice. A choice goes to the callback first and is adopted
 * only if that accepts it. The search takes a snapshot of the identities present, then a timer
 * compares new listings with it until one appears or the time runs out; a found cable is merely
 * selected, and the user still has to confirm it.
 */
#include "app/CCableDialog.h"

#include "app/UiText.h"
#include "platform/MessageNumbers.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivo::app {

namespace {

// An empty choice and plain "ftdi" both mean any cable and share one label; other choices are
// shown as they are stored.
QString choiceName(const QString& choice)
{
    return choice.isEmpty() || choice == QLatin1String("ftdi") ? UiText::text(Msg::AnyCable) : choice;
}

} // namespace

CCableDialog::CCableDialog(const QString& choice, std::function<bool(const QString&)> choose, QWidget* parent)
    : QDialog(parent), m_choice(choice), m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("CCableDialog"));
    setWindowTitle(UiText::text(Msg::CableDialogTitle));
    setAccessibleName(windowTitle());

    m_list = new QTreeWidget(this);
    UiText::name(m_list, QStringLiteral("cableList"), UiText::text(Msg::CableDialogTitle));
    m_list->setHeaderLabels({UiText::text(Msg::CableColumnChoice), UiText::text(Msg::CableColumnKind),
                             UiText::text(Msg::CableColumnDevice)});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_chosen = new QLabel(this);
    m_chosen->setObjectName(QStringLiteral("chosenCable"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("cableState"));
    m_state->setWordWrap(true);

    // Close has the reject role and ends the dialog. The buttons added below have the action role,
    // which leaves it open, so the result of a choice can be seen.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_use = buttons->addButton(UiText::text(Msg::UseThisCable), QDialogButtonBox::ActionRole);
    UiText::name(m_use, QStringLiteral("useThisCable"), UiText::plain(m_use->text()));
    m_any = buttons->addButton(UiText::text(Msg::AnyCable), QDialogButtonBox::ActionRole);
    UiText::name(m_any, QStringLiteral("anyCable"), m_any->text());
    m_find = buttons->addButton(UiText::text(Msg::FindMyCable), QDialogButtonBox::ActionRole);
    UiText::name(m_find, QStringLiteral("findMyCable"), UiText::plain(m_find->text()));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_use, &QPushButton::clicked, this, [this] { useSelected(false); });
    connect(m_any, &QPushButton::clicked, this, [this] { useSelected(true); });
    connect(m_find, &QPushButton::clicked, this, &CCableDialog::startFind);
    // The timer is created further down; the handler reads it only when a selection changes, and
    // the list is still empty here. While a search runs, selecting a row doesn't enable the
    // button.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_use->setEnabled(m_list->currentItem() && !m_findTimer->isActive()); });

    m_findTimer = new QTimer(this);
    m_findTimer->setInterval(250);
    connect(m_findTimer, &QTimer::timeout, this, &CCableDialog::pollFind);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_chosen);
    layout->addWidget(m_state);
    layout->addWidget(buttons);
    const QFontMetrics fm(font());
    resize(fm.averageCharWidth() * 110, fm.lineSpacing() * 18);
    // Must come last, as it fills the labels, the list and the button created above.
    refresh();
}

void CCableDialog::refresh()
{
    m_list->clear();
    const QList<CableEntry> entries = m_inventory.list();
    // The inventory is asked about "ftdi" when no choice is stored, the same meaning choiceName()
    // gives to an empty choice.
    const QList<CableEntry> usable = m_inventory.usableBy(m_choice.isEmpty() ? QStringLiteral("ftdi") : m_choice);
    for (const CableEntry& e : entries) {
        // For a device that isn't USB, the first four characters of the identity are left out of
        // the shown name. The row's data keeps the full identity, which is what useSelected() and
        // pollFind() read.
        QString name = e.kind == CableEntry::Kind::Usb ? e.identity : e.identity.mid(4);
        if (!e.product.isEmpty())
            name += QStringLiteral(" — ") + e.product;
        QStringList notes;
        if (e.looksLikeCable())
            notes << UiText::text(Msg::CableLooksLikeCable);
        // Only the first usable entry is marked as in use, even if the choice fits several; the
        // status line below covers that case.
        if (!usable.isEmpty() && usable.first().identity == e.identity)
            notes << UiText::text(Msg::CableInUse);
        const QString kind = UiText::text(e.kind == CableEntry::Kind::Usb ? Msg::CableUsbKind : Msg::CableSerialKind)
                             + (notes.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", "))));
        auto* item = new QTreeWidgetItem(m_list, {name, kind, e.device});
        item->setData(0, Qt::UserRole, e.identity);
        item->setToolTip(0, CableInventory::describe(e));
    }
    int width = 0;
    for (int c = 0; c < m_list->columnCount(); ++c) {
        m_list->resizeColumnToContents(c);
        width += m_list->columnWidth(c);
    }
    // Wide enough for the stable names (long by-id paths), within the screen.
    const QScreen* screen = this->screen();
    // With columns of 900 pixels on a screen 1920 wide, the limit is 1728, so a narrower window
    // grows to 960. Columns of 1800 would be held to 1728.
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : width;
    if (width + 60 > this->width())
        resize(qMin(width + 60, most), height());
    m_chosen->setText(UiText::format(Msg::CableChoiceLabel, {choiceName(m_choice)}));
    m_chosen->setAccessibleName(m_chosen->text());
    // One message is shown, in this order: no cables at all, several cables fitting the choice,
    // then the braille warning.
    QString state;
    if (entries.isEmpty())
        state = UiText::text(Msg::NoCablesListed);
    else if (const QString several = m_inventory.severalCablesFor(m_choice.isEmpty() ? QStringLiteral("ftdi") : m_choice); !several.isEmpty())
        state = several;
    else
        state = m_inventory.brailleWarning();
    m_state->setText(state);
    m_state->setAccessibleName(state);
    // The rebuilt list has no selected row, so the button waits for a new selection.
    m_use->setEnabled(false);
}

void CCableDialog::useSelected(bool any)
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // An empty identity stands for any cable; it also results when no row is current.
    const QString identity = any || !item ? QString() : item->data(0, Qt::UserRole).toString();
    // If the callback refuses, the stored choice and the display stay as they were.
    if (!m_choose(identity))
        return;
    m_choice = identity;
    refresh();
}

void CCableDialog::startFind()
{
    QMessageBox ask(QMessageBox::Information, windowTitle(), UiText::text(Msg::FindUnplug),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    ask.setObjectName(QStringLiteral("findUnplug"));
    if (ask.exec() != QMessageBox::Ok)
        return;
    // Taken after the user confirms the unplugging, so a cable that was removed is missing here
    // and counts as new when it returns.
    m_before.clear();
    for (const CableEntry& e : m_inventory.list())
        m_before << e.identity;
    m_state->setText(UiText::format(Msg::FindPlug, {m_findSeconds}));
    m_state->setAccessibleName(m_state->text());
    m_find->setEnabled(false);
    m_use->setEnabled(false);
    // With the default of 30 seconds the deadline is 30000 ms ahead, about 120 polls at 250 ms
    // each. The LL suffix makes the product 64-bit.
    m_findUntil = QDateTime::currentMSecsSinceEpoch() + m_findSeconds * 1000LL;
    m_findTimer->start(); // polled, so that the window stays responsive while the user plugs it in
}

void CCableDialog::pollFind()
{
    // Listing comes before the deadline check, so a device that appears just before the end is
    // still found by the last poll. The first identity outside the snapshot ends the search.
    for (const CableEntry& e : m_inventory.list()) {
        if (m_before.contains(e.identity))
            continue;
        // Stopped before the row is selected, because the selection handler enables the use button
        // only while the timer is inactive.
        m_findTimer->stop();
        m_find->setEnabled(true);
        refresh();
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toString() == e.identity)
                m_list->setCurrentItem(m_list->topLevelItem(i));
        // Set after refresh(), which writes its own text to the status line.
        m_state->setText(UiText::format(Msg::FindFound, {CableInventory::describe(e)}));
        m_state->setAccessibleName(m_state->text());
        return;
    }
    if (QDateTime::currentMSecsSinceEpoch() < m_findUntil)
        return;
    m_findTimer->stop();
    m_find->setEnabled(true);
    m_state->setText(UiText::format(Msg::FindNone, {m_findSeconds}));
    m_state->setAccessibleName(m_state->text());
}

} // namespace kivo::app
