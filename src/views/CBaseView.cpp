/*
 * Builds a page as a grid form under a title band and keeps its layout in step with what is
 * hidden. A page calls the helpers in layout order; rows go to the current area, which is the main
 * grid until beginColumn moves it into a column and endColumns moves it back. registerControl
 * enters controls in the identifier map that hiding, help, labels and rules look up.
 * OnInitialUpdate runs LoadRes, then LoadData, then ArrangeControls, which also has to follow
 * later setControlHidden calls before a column can collapse or come back.
 */
#include "views/CBaseView.h"

#include "platform/CKivoCPSException.h"
#include "profile/CKivoCPSDoc.h"
#include "settings/ProductCatalog.h"
#include "settings/VisibleSettingRules.h"
#include "views/ProfileEditSession.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QVBoxLayout>

namespace kivo {

namespace {

constexpr int kMargin = 15;      // page edge to title band, and band to content
constexpr int kBandHeight = 28;
constexpr int kRowSpacing = 8;
constexpr int kColumnSpacing = 15;
const QColor kBandColour(192, 192, 255);
// Dark text: white on this light band is too faint to read (contrast under 2:1).
const QColor kBandText(24, 24, 96);

// Drops the mnemonic markers so that accessible names read as words: "&Name" becomes "Name".
QString plainText(QString text) { return text.remove(QLatin1Char('&')); }

void paintBand(QLabel* band, const QFont& font)
{
    band->setFont(font);
    // A label lets its parent's background through unless it fills its own, so the band colour
    // would not show without this.
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, kBandColour);
    p.setColor(QPalette::WindowText, kBandText);
    band->setPalette(p);
    band->setIndent(6);
}

QFont titleFont(const QFont& base)
{
    QFont f = base;
    f.setPointSizeF(12);
    f.setWeight(QFont::Bold);
    return f;
}

// 12 pixels at 80 dots per inch, i.e. 12 * 72 / 80 points, semi-bold.
QFont headingFont(const QFont& base)
{
    QFont f = base;
    // Comes to 10.8 points; setPointSizeF keeps the fraction.
    f.setPointSizeF(12.0 * 72.0 / 80.0);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

// A column of a column block: its heading band and rows, framed while its frame control is shown.
class ColumnFrame : public QFrame {
public:
    // The outer box stacks the heading, inserted later at index 0, over the grid of rows. The
    // stretch at the end keeps the rows at the top when a neighbouring column is taller.
    explicit ColumnFrame(QWidget* parent) : QFrame(parent)
    {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Plain);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(1, 1, 1, 1);
        box->setSpacing(kRowSpacing);
        grid = new QGridLayout;
        grid->setContentsMargins(kMargin / 2, 0, kMargin / 2, kMargin / 2);
        grid->setHorizontalSpacing(kColumnSpacing);
        grid->setVerticalSpacing(kRowSpacing);
        box->addLayout(grid);
        box->addStretch(1);
    }

    void setFrameShown(bool shown)
    {
        setFrameShape(shown ? QFrame::Box : QFrame::NoFrame);
        // Integer division makes this 7 pixels for a margin of 15. Without a frame the margins
        // drop to zero, so the rows line up with the edge of the block.
        grid->setContentsMargins(shown ? QMargins(kMargin / 2, 0, kMargin / 2, kMargin / 2) : QMargins());
        layout()->setContentsMargins(shown ? QMargins(1, 1, 1, 1) : QMargins());
    }
    // The frame shape is itself the state, so there is no separate flag to keep in step.
    bool frameShown() const { return frameShape() != QFrame::NoFrame; }

    QGridLayout* grid;
    // Identifiers registered while this column was current; ArrangeControls decides from them
    // whether the column stays.
    QList<int> controls;
};

// The insertion point for the next row: a grid with its own row counter. column is null for the
// main area, whose grid has three columns against two inside a column.
struct CBaseView::Area {
    QGridLayout* grid;
    ColumnFrame* column = nullptr;
    int row = 0;
};

// m_content fills the scroll area and holds the title band above m_body. m_body carries the rows
// and stands between two stretches, which centre it.
CBaseView::CBaseView(ProfileEditSession& session, int kind, QWidget* parent)
    : QScrollArea(parent), m_session(session), m_kind(kind), m_content(new QWidget), m_body(new QWidget)
{
    setObjectName(QString::fromLatin1(identity().pageId));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);

    QPalette white = m_content->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(white);
    m_content->setAutoFillBackground(true);
    // a click on the page background takes the focus, so a pending edit field commits
    m_content->setFocusPolicy(Qt::ClickFocus);

    auto* outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(kMargin);
    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(kMargin, 0, kMargin, 0);
    centre->addStretch(1);
    centre->addWidget(m_body);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    // Held at its size hint, so extra window width goes to the stretches at both sides and not to
    // the fields.
    m_body->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_mainGrid = new QGridLayout(m_body);
    m_mainGrid->setContentsMargins(0, 0, 0, 0);
    m_mainGrid->setHorizontalSpacing(kColumnSpacing);
    m_mainGrid->setVerticalSpacing(kRowSpacing);
    // a wider block or note widens the third column, not the fields
    m_mainGrid->setColumnStretch(2, 1);
    // The main area has to stay first in the list: beginColumns and endColumns find it by that
    // position.
    m_areas << new Area{m_mainGrid};
    m_current = m_areas.first();
    setWidget(m_content);
}

// The areas are plain structs owned by this list; the widgets and layouts they point to belong to
// their Qt parents.
CBaseView::~CBaseView() { qDeleteAll(m_areas); }

CDataItem& CBaseView::root() const { return m_session.root(); }

void CBaseView::OnInitialUpdate()
{
    try {
        InitView();
    } catch (const CKivoCPSException& e) {
        m_session.showException(e);
    }
    // Set even when loading failed, so that whatever was built still gets laid out. Until then
    // ArrangeControls only marks the layouts stale.
    m_initialised = true;
    ArrangeControls();
}

void CBaseView::InitView()
{
    // LoadRes goes first because a page may create in it what LoadData uses, as CChannelView does
    // with its editor.
    LoadRes();
    LoadData();
}

QWidget* CBaseView::control(int id) const { return m_controls.value(id); }

// Null for an unknown identifier and also for a control that is not a label.
QLabel* CBaseView::label(int id) const { return qobject_cast<QLabel*>(m_controls.value(id)); }

// A frame identifier is answered by its column's border. Other controls are judged by m_hidden and
// not by QWidget::isVisible, which is false for them until the page is on screen. An unknown
// identifier counts as not shown.
bool CBaseView::isControlShown(int id) const
{
    if (ColumnFrame* frame = m_frames.value(id))
        return frame->frameShown();
    return m_controls.contains(id) && !m_hidden.contains(id);
}

QRect CBaseView::GetCtrlRect(int id) const
{
    const QWidget* w = m_frames.contains(id) ? m_frames.value(id) : m_controls.value(id);
    if (!w)
        KIVO_THROW(131, "CBaseView::GetCtrlRect", QStringLiteral("Error: Convert coordinate."));
    // Mapped to m_content and not to the viewport, so scrolling does not change the result.
    return QRect(w->mapTo(m_content, QPoint(0, 0)), w->size());
}

void CBaseView::registerControl(int id, QWidget* widget, const QString& accessibleName)
{
    widget->setObjectName(QString::number(id));
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(plainText(accessibleName));
    // Brings the control's events to eventFilter, which needs them for focus help and for clicks
    // on labels.
    widget->installEventFilter(this);
    m_controls.insert(id, widget);
    m_order << id;
    // A column's heading is counted here too, so a shown heading alone keeps its column.
    if (m_current->column)
        m_current->column->controls << id;
}

CBaseView::Area& CBaseView::area() { return *m_current; }

QLabel* CBaseView::addTitle(int id)
{
    auto* title = new QLabel(m_content);
    paintBand(title, titleFont(font()));
    title->setFixedHeight(kBandHeight);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Goes into the outer layout above the centred body, so the band spans the page and uses no
    // row of the main grid.
    static_cast<QVBoxLayout*>(m_content->layout())->insertWidget(0, title);
    registerControl(id, title);
    return title;
}

void CBaseView::addRow(int labelId, QLabel* label, int fieldId, QWidget* field, Qt::Alignment fieldAlignment)
{
    Area& a = area();
    if (label) {
        label->setParent(a.column ? static_cast<QWidget*>(a.column) : m_body);
        a.grid->addWidget(label, a.row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        registerControl(labelId, label);
    }
    if (field) {
        // Beside a label the field takes one grid column. Alone it spans the row: two columns
        // inside a column, three in the main area, where the third holds side notes.
        const int span = label ? 1 : a.column ? 2 : 3;
        a.grid->addWidget(field, a.row, label ? 1 : 0, 1, span, fieldAlignment);
        registerControl(fieldId, field);
        if (label) {
            // eventFilter finds the check box of a clicked label through the buddy, and
            // setLabelText finds the field to name through m_fieldOfLabel.
            label->setBuddy(field);
            m_fieldOfLabel.insert(labelId, fieldId);
        }
    }
    // Moves past the row just filled, which is why addSideNote goes back by one.
    ++a.row;
}

QLabel* CBaseView::addNote(int id)
{
    Area& a = area();
    auto* note = new QLabel(a.column ? static_cast<QWidget*>(a.column) : m_body);
    note->setWordWrap(true);
    a.grid->addWidget(note, a.row++, 0, 1, a.column ? 2 : 3);
    registerControl(id, note);
    return note;
}

QLabel* CBaseView::addHeading(int id)
{
    Area& a = area();
    auto* heading = new QLabel(a.column ? static_cast<QWidget*>(a.column) : m_body);
    paintBand(heading, headingFont(font()));
    // Measured after paintBand has set the heading font; a minimum and not a fixed height, so the
    // band can still grow.
    heading->setMinimumHeight(QFontMetrics(heading->font()).height() + 6);
    a.grid->addWidget(heading, a.row++, 0, 1, 2); // over the labels and fields
    registerControl(id, heading);
    return heading;
}

void CBaseView::addBlock(QWidget* block)
{
    Area& a = area();
    block->setParent(a.column ? static_cast<QWidget*>(a.column) : m_body);
    a.grid->addWidget(block, a.row++, 0, 1, a.column ? 2 : 3);
    // Kept so that ArrangeControls can have the block's size worked out again.
    m_blocks << block;
}

QLabel* CBaseView::addSideNote(int id)
{
    Area& a = area();
    auto* note = new QLabel(a.column ? static_cast<QWidget*>(a.column) : m_body);
    // Needs a row before it: straight after the start of an area, row - 1 would be -1.
    a.grid->addWidget(note, a.row - 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    registerControl(id, note);
    return note;
}

void CBaseView::beginColumns()
{
    auto* block = new QWidget(m_body);
    m_columns = new QHBoxLayout(block);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(kColumnSpacing);
    Area& main = *m_areas.first();
    // The whole block takes one row of the main grid, and the counter moves on, so rows added
    // after endColumns land below it.
    main.grid->addWidget(block, main.row++, 0, 1, 3);
}

// Only valid between beginColumns and endColumns, since it reads m_columns.
QLabel* CBaseView::beginColumn(int headingId, int frameId)
{
    auto* column = new ColumnFrame(m_columns->parentWidget());
    m_columns->addWidget(column, 1);
    m_columnFrames << column;
    m_areas << new Area{column->grid, column};
    // Has to be current before the heading is registered, or the heading would be counted for the
    // previous area.
    m_current = m_areas.last();
    QLabel* heading = nullptr;
    if (headingId) {
        heading = new QLabel(column);
        paintBand(heading, headingFont(font()));
        heading->setMinimumHeight(QFontMetrics(heading->font()).height() + 6);
        static_cast<QVBoxLayout*>(column->layout())->insertWidget(0, heading);
        registerControl(headingId, heading);
        m_columnOfHeading.insert(headingId, column);
    }
    column->setFrameShown(frameId != 0);
    if (frameId) {
        column->setObjectName(QString::number(frameId));
        m_frames.insert(frameId, column);
        // A frame identifier is in the order list, so the rules reach it, but not in m_controls,
        // so control() returns null for it.
        m_order << frameId;
    }
    return heading;
}

void CBaseView::endColumns()
{
    m_columns = nullptr;
    m_current = m_areas.first();
}

// For a frame identifier only the border and margins go; the controls inside keep their state. For
// other controls m_hidden records the choice and the widget follows it. Unknown identifiers are
// ignored.
void CBaseView::setControlHidden(int id, bool hidden)
{
    if (ColumnFrame* frame = m_frames.value(id)) {
        frame->setFrameShown(!hidden);
        return;
    }
    QWidget* w = m_controls.value(id);
    if (!w)
        return;
    if (hidden)
        m_hidden.insert(id);
    else
        m_hidden.remove(id);
    w->setVisible(!hidden);
}

void CBaseView::setControlsHidden(std::initializer_list<int> ids, bool hidden)
{
    for (int id : ids)
        setControlHidden(id, hidden);
}

void CBaseView::setControlsEnabled(std::initializer_list<int> ids, bool enabled)
{
    for (int id : ids)
        if (QWidget* w = m_controls.value(id))
            w->setEnabled(enabled);
}

void CBaseView::keepPlaceWhenHidden(int id, bool keep)
{
    if (QWidget* w = m_controls.value(id)) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(keep);
        w->setSizePolicy(policy);
    }
}

void CBaseView::setLabelText(int labelId, const QString& text)
{
    QLabel* l = label(labelId);
    if (!l)
        return;
    l->setText(text);
    // A label without a field gives 0 here, which stands for no control, so nothing is named.
    if (QWidget* field = m_controls.value(m_fieldOfLabel.value(labelId)))
        field->setAccessibleName(plainText(text));
    // a column is named by its heading, so that fields of the same label on both sides differ
    if (ColumnFrame* column = m_columnOfHeading.value(labelId))
        column->setAccessibleName(plainText(text));
}

void CBaseView::ApplyVisibleSetting(const QString& ruleSetName)
{
    const CDataItem& profile = root();
    const auto rules = VisibleSettingRules::resolve(
        m_session.catalog()->GetVisibleSettingNodes(ruleSetName),
        VisibleSettingRules::modelKinds(CDataItem::IsDisplayModel(profile), CDataItem::IsRepeaterModel(profile)));
    // Only hides and does not show what the rules allow. m_hiddenByRules is kept apart from
    // m_hidden because a page may later show or hide the same controls for its own reasons.
    for (int id : std::as_const(m_order)) {
        if (rules.hides(id)) {
            setControlHidden(id, true);
            m_hiddenByRules << id;
        }
    }
    ArrangeControls();
}

void CBaseView::ArrangeControls()
{
    // a column none of whose controls is shown gives up its place in the block
    QSet<QWidget*> blocks;
    for (ColumnFrame* column : std::as_const(m_columnFrames)) {
        // A column with a visible frame stays even when all its controls are hidden; one without a
        // frame needs at least one shown control.
        bool shown = column->frameShown();
        for (int id : std::as_const(column->controls))
            shown = shown || isControlShown(id);
        column->setVisible(shown);
        blocks << column->parentWidget();
    }
    for (QWidget* block : std::as_const(blocks)) {
        bool any = false;
        // isHidden reads the state just set above and works before the page is on screen, when
        // isVisible would be false for each column.
        for (ColumnFrame* column : std::as_const(m_columnFrames))
            any = any || (column->parentWidget() == block && !column->isHidden());
        block->setVisible(any);
    }
    // what was measured while the page was being built, before it was shown, is stale now
    for (QLayout* layout : m_content->findChildren<QLayout*>())
        layout->invalidate();
    for (QWidget* block : std::as_const(m_blocks))
        block->updateGeometry();
    for (ColumnFrame* column : std::as_const(m_columnFrames))
        column->updateGeometry();
    for (QWidget* block : std::as_const(blocks))
        block->updateGeometry();
    m_body->updateGeometry();
    m_content->layout()->invalidate();
    // While the page is being built this is skipped, because OnInitialUpdate makes a final call
    // once everything is in place.
    if (m_initialised)
        m_content->layout()->activate();
}

void CBaseView::ShowControlHelp(int id)
{
    ProfileEditSession::Host* host = m_session.host();
    if (!host || !host->isHelpShown() || !m_session.catalog())
        return;
    QString pageName;
    m_session.catalog()->GetHelpPageName(QString::fromLatin1(identity().pageId), QString::number(id), pageName);
    // Whatever the lookup leaves in pageName goes to the host, even an empty name.
    host->showHelpTopic(pageName);
}

bool CBaseView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Looks up the identifier from the widget; 0 means the widget is not registered.
        const int id = m_controls.key(static_cast<QWidget*>(watched), 0);
        if (id)
            ShowControlHelp(id);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // a label works the check box it names, as the box's own text would
        if (auto* l = qobject_cast<QLabel*>(watched)) {
            auto* button = qobject_cast<QAbstractButton*>(l->buddy());
            if (button && button->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // The focus moves first, so a pending edit in another field is dealt with before
                // the click changes anything.
                button->setFocus(Qt::MouseFocusReason);
                // click() toggles the box and emits clicked, so the page's handler runs;
                // setChecked would not emit that signal.
                button->click();
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace kivo
