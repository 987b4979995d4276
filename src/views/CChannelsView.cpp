/*
 * Builds a page with an add button, a sort menu and a channel table, and keeps it in step with the
 * tree and the edit session. The constructor creates the controls, LoadRes fills in texts and menu
 * entries, and LoadData fills the table and restores the selection. A change made in the table
 * arrives by signal and is passed on to the tree and the add button, while OnUpdate reads the
 * table's content again. The selection outlives the page because the destructor leaves it in the
 * session.
 */
#include "views/CChannelsView.h"

#include "platform/CKivoCPSException.h"
#include "platform/MessageNumbers.h"
#include "platform/StringTable.h"
#include "profile/ProfileOutline.h"
#include "views/CKivoCPSTreeView.h"
#include "views/ChannelTableView.h"
#include "views/PageKind.h"
#include "views/ProfileEditSession.h"
#include "settings/ProductCatalog.h"
#include "settings/VisibleSettingRules.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVariant>

namespace kivo {

namespace {

enum { Title = 1061, AddButton = 1041, AddCaption = 1068, SortButton = 2408 };
constexpr int IconSize = 48;

// A channel card with a plus: the add button's picture, drawn sharp at any pixel ratio.
QIcon addChannelIcon(qreal ratio)
{
    // The pixmap holds device pixels while the drawing below stays in 48 logical units: a ratio of
    // 1.5 gives 72 by 72 pixels.
    QPixmap pixmap(qRound(IconSize * ratio), qRound(IconSize * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2f, 0x3d, 0x6b), 2));
    p.setBrush(QColor(0x4a, 0x6f, 0xd8));
    p.drawRoundedRect(QRectF(6, 10, 30, 24), 4, 4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(34, 32), 10, 10);
    p.setPen(QPen(QColor(0x2f, 0x3d, 0x6b), 3, Qt::SolidLine, Qt::RoundCap));
    // Both strokes are 11 units long and cross at (34, 32), the centre of the white circle.
    p.drawLine(QPointF(34, 26.5), QPointF(34, 37.5));
    p.drawLine(QPointF(28.5, 32), QPointF(39.5, 32));
    return QIcon(pixmap);
}

} // namespace

CChannelsView::CChannelsView(ProfileEditSession& session, QWidget* parent)
    : CBaseView(session, ChannelsPage, parent), m_add(new QToolButton), m_sort(new QToolButton),
      m_table(new ChannelTableView(session))
{
    addTitle(Title);
    m_add->setIconSize(QSize(IconSize, IconSize));
    m_add->setAutoRaise(false);
    addRow(0, nullptr, AddButton, m_add, Qt::AlignHCenter);
    QLabel* caption = addNote(AddCaption);
    caption->setAlignment(Qt::AlignHCenter);
    // The button has no action of its own; pressing it opens the menu at once.
    m_sort->setPopupMode(QToolButton::InstantPopup);
    m_sort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* sortMenu = new QMenu(m_sort);
    sortMenu->setObjectName(QStringLiteral("SortMenu"));
    m_sort->setMenu(sortMenu);
    addRow(0, nullptr, SortButton, m_sort, Qt::AlignLeft);
    addBlock(m_table);
    // addBlock only places the table, so it is registered separately under its identifier, with
    // the page title's string as its accessible name.
    registerControl(ChannelTableView::Id, m_table, StringTable::Process().LoadString(229));
    connect(m_table, &ChannelTableView::channelsChanged, this, &CChannelsView::channelsChanged);
    // Presses on the background go to the content widget, not to this page, so a filter is needed
    // to see them.
    content()->installEventFilter(this);
    connect(m_add, &QToolButton::clicked, this, [this] {
        ShowControlHelp(AddButton);
        // Without a tree the click only shows the help. The tree does the adding, and this handler
        // does not touch the table itself.
        if (CKivoCPSTreeView* tree = this->session().treeView())
            tree->AddNewItem(tree->channelsItem());
    });
}

CChannelsView::~CChannelsView()
{
    // the rows selected come back when the page does (after an undo, say)
    session().setPageState(ChannelsPage, QVariant::fromValue(m_table->selectedRowList()));
}

void CChannelsView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(Title)->setText(strings.LoadString(229));
    label(AddCaption)->setText(strings.LoadString(230));
    m_add->setAccessibleName(strings.LoadString(230));
    m_add->setToolTip(strings.LoadString(230));
    m_add->setIcon(addChannelIcon(devicePixelRatioF()));
    m_sort->setText(strings.LoadString(Msg::SortChannels));
    m_sort->setAccessibleName(strings.LoadString(Msg::SortChannels));
    QMenu* menu = m_sort->menu();
    // Clearing first keeps a repeated load from adding the sort entries twice.
    menu->clear();
    const auto sortBy = [this, menu](int text, ProfileEditor::SortKey key, const char* name) {
        QAction* a = menu->addAction(StringTable::Process().LoadString(text));
        // The object name stays the same whatever language the visible text is in.
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, key] { m_table->sortChannels(key); });
    };
    sortBy(Msg::SortByName, ProfileEditor::SortKey::Name, "sortByName");
    sortBy(Msg::SortByReceiveFrequency, ProfileEditor::SortKey::ReceiveFrequency, "sortByReceiveFrequency");
}

void CChannelsView::LoadData()
{
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    // the columns are the channel page's controls its rules show for this model
    const CDataItem& profile = root();
    const auto rules = VisibleSettingRules::resolve(
        session().catalog()->GetVisibleSettingNodes(QString::fromLatin1(pageIdentityOf(ChannelPage).ruleSetName)),
        VisibleSettingRules::modelKinds(CDataItem::IsDisplayModel(profile), CDataItem::IsRepeaterModel(profile)));
    // The rules are captured by value, so the table may keep the test after this function has
    // returned.
    m_table->load([rules](int control) { return rules.hides(control); });
    m_table->fitToContent();
    // With no stored state the conversion gives an empty list and the selection is left alone. The
    // table must be loaded before this point, or there would be no rows to select.
    const QList<int> rows = session().pageState(ChannelsPage).value<QList<int>>();
    if (!rows.isEmpty()) {
        m_table->selectRows(rows);
        // NoUpdate moves the current cell to the first restored row without disturbing the
        // selection just made.
        m_table->selectionModel()->setCurrentIndex(m_table->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }
    updateAddButton();
}

void CChannelsView::OnUpdate()
{
    m_table->reload();
    // The size is fitted after the reload because the number of rows may have changed.
    m_table->fitToContent();
}

void CChannelsView::channelsChanged()
{
    m_table->fitToContent();
    if (CKivoCPSTreeView* tree = session().treeView()) {
        try {
            // The tree's count is read from the profile, not from the table. If that fails, the
            // error is shown and the icons and the add button are still refreshed.
            tree->RefreshTreeNode(tree->channelsItem(), ProfileOutline::channelCount(root()));
        } catch (const CKivoCPSException& e) {
            session().showException(e);
        }
        tree->RefreshChannelIcons();
    }
    updateAddButton();
}

void CChannelsView::updateAddButton()
{
    try {
        // If the query throws, the button keeps its previous state.
        m_add->setEnabled(session().canAddChannel());
    } catch (const CKivoCPSException& e) {
        session().showException(e);
    }
}

// The table takes the page's width less its margins; a wider one scrolls sideways on its own.
void CChannelsView::resizeEvent(QResizeEvent* event)
{
    CBaseView::resizeEvent(event);
    constexpr int PageMargins = 66;
    // A viewport 800 wide leaves the table at most 734. The base class handles the resize first.
    m_table->setMaximumTableWidth(viewport()->width() - PageMargins);
}

// A click on the page background leaves the tree's commands to the tree.
bool CChannelsView::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only observed: it still goes on to the base filter, whose answer is returned.
    if (watched == content() && event->type() == QEvent::MouseButtonPress)
        if (CKivoCPSTreeView* tree = session().treeView())
            tree->clearCommandState();
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
