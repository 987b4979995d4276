/*
 * Builds the page whose one button asks the tree for a new channel, so the item is made by the
 * tree and not here. The constructor lays out title, button and caption. LoadRes fills in the
 * texts and the icon, and LoadData applies the rule set before updateAddButton asks the session
 * whether the button may be used.
 */
#include "views/CChannelsView.h"

#include "platform/CKivoCPSException.h"
#include "platform/StringTable.h"
#include "views/CKivoCPSTreeView.h"
#include "views/ProfileEditSession.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kivo {

namespace {

enum { Title = 1061, AddButton = 1041, AddCaption = 1068 };
constexpr int IconSize = 48;

// A channel card with a plus: the add button's picture, drawn sharp at any pixel ratio.
QIcon addChannelIcon(qreal ratio)
{
    // The pixmap is sized in device pixels, but once its ratio is set the painter works in logical
    // units from 0 to 48. At a ratio of 1.5 it is 72 pixels wide and the coordinates below stay
    // the same.
    QPixmap pixmap(qRound(IconSize * ratio), qRound(IconSize * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2f, 0x3d, 0x6b), 2));
    p.setBrush(QColor(0x4a, 0x6f, 0xd8));
    p.drawRoundedRect(QRectF(6, 10, 30, 24), 4, 4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(34, 32), 10, 10);
    p.setPen(QPen(QColor(0x2f, 0x3d, 0x6b), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34, 26.5), QPointF(34, 37.5));
    p.drawLine(QPointF(28.5, 32), QPointF(39.5, 32));
    return QIcon(pixmap);
}

} // namespace

CChannelsView::CChannelsView(ProfileEditSession& session, QWidget* parent)
    : CBaseView(session, ChannelsPage, parent), m_add(new QToolButton)
{
    addTitle(Title);
    m_add->setIconSize(QSize(IconSize, IconSize));
    m_add->setAutoRaise(false);
    addRow(0, nullptr, AddButton, m_add, Qt::AlignHCenter);
    QLabel* caption = addNote(AddCaption);
    caption->setAlignment(Qt::AlignHCenter);
    content()->installEventFilter(this);
    connect(m_add, &QToolButton::clicked, this, [this] {
        ShowControlHelp(AddButton);
        if (CKivoCPSTreeView* tree = this->session().treeView())
            tree->AddNewItem(tree->channelsItem());
    });
}

void CChannelsView::LoadRes()
{
    const StringTable& strings = StringTable::Process();
    label(Title)->setText(strings.LoadString(229));
    label(AddCaption)->setText(strings.LoadString(230));
    m_add->setAccessibleName(strings.LoadString(230));
    m_add->setToolTip(strings.LoadString(230));
    m_add->setIcon(addChannelIcon(devicePixelRatioF()));
}

void CChannelsView::LoadData()
{
    ApplyVisibleSetting(QString::fromLatin1(identity().ruleSetName));
    updateAddButton();
}

void CChannelsView::updateAddButton()
{
    try {
        m_add->setEnabled(session().canAddChannel());
    } catch (const CKivoCPSException& e) {
        // When the session throws, the error is shown and the button keeps the state it had.
        session().showException(e);
    }
}

// A click on the page background leaves the tree's commands to the tree.
bool CChannelsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content() && event->type() == QEvent::MouseButtonPress)
        if (CKivoCPSTreeView* tree = session().treeView())
            tree->clearCommandState();
    // The press is passed on after the tree is told, so the base class still sees it.
    return CBaseView::eventFilter(watched, event);
}

} // namespace kivo
