/*
 * Asks which of two report kinds to make, offering them in a list with small drawn pictures. The
 * kind travels as data on its list item, so selectedKind() does not depend on row order or text.
 * The selection also controls the OK button, through updateOk(). A caller runs the dialog and
 * reads selectedKind() once it was accepted.
 */
#include "reports/viewer/CReportOptionDlg.h"

#include "platform/MessageNumbers.h"
#include "reports/viewer/ViewerText.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {
namespace {

constexpr QSize kPictureSize(25, 20);

// A sheet of paper: the handout with a blue head and a radio, the detailed report with a table.
QPixmap reportPicture(ReportGenerator::Kind kind, qreal ratio)
{
    // The pixmap has real pixels while the drawing below stays in units of 25 by 20: at a ratio of
    // 2 it is 50 by 40 pixels, and the icon is sharp without other coordinates.
    QPixmap pixmap(kPictureSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half units put the one unit wide outline on whole pixels: the left edge covers 6 to 7,
    // so the blue head can start at 7 without painting over it.
    const QRectF sheet(6.5, 0.5, 14, 19);
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6d), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    if (kind == ReportGenerator::Kind::Handout) {
        p.fillRect(QRectF(7, 1, 13, 4), QColor(0x2a, 0x5d, 0xa8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3a, 0x40, 0x4a));
        p.drawRect(QRectF(10, 6.5, 1, 3));             // antenna
        p.drawRoundedRect(QRectF(9.5, 9, 5, 9), 1, 1); // body
        p.setBrush(QColor(0x9c, 0xd3, 0xa8));
        p.drawRect(QRectF(10.5, 10.5, 3, 2));          // display
    } else {
        p.setPen(QPen(QColor(0x2a, 0x5d, 0xa8), 1));
        // Five lines, at 4.5, 7.5, 10.5, 13.5 and 16.5; the next, 19.5, would lie on the sheet's
        // lower edge.
        for (qreal y = 4.5; y < 19; y += 3)
            p.drawLine(QPointF(8.5, y), QPointF(18.5, y));
        p.setPen(QPen(QColor(0x9a, 0xa3, 0xaf), 1));
        p.drawLine(QPointF(12.5, 3), QPointF(12.5, 18));
    }
    return pixmap;
}

} // namespace

CReportOptionDlg::CReportOptionDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CReportOptionDlg"));
    setWindowTitle(ViewerText::text(Msg::Reports));

    auto* label = new QLabel(ViewerText::text(Msg::ChooseReportTemplate), this);
    ViewerText::name(label, QStringLiteral("1083"), label->text());

    m_list = new QListWidget(this);
    ViewerText::name(m_list, QStringLiteral("1082"), label->text());
    label->setBuddy(m_list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(kPictureSize);
    m_list->setUniformItemSizes(true);
    // The pictures are drawn before the dialog is on a screen, so the parent's ratio is taken, or
    // the application's when there is no parent.
    const qreal ratio = parent ? parent->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    for (const auto& [kind, text] : {std::pair{ReportGenerator::Kind::Handout, Msg::CustomerHandout},
                                     std::pair{ReportGenerator::Kind::Detailed, Msg::DetailedReport}}) {
        // Passing m_list adds the item and makes the list its owner.
        auto* item = new QListWidgetItem(QIcon(reportPicture(kind, ratio)), ViewerText::text(text), m_list);
        item->setData(Qt::UserRole, int(kind));
    }

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(ViewerText::text(Msg::Ok), QDialogButtonBox::AcceptRole);
    ViewerText::name(m_ok, QStringLiteral("1"), m_ok->text());
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ViewerText::text(Msg::Cancel), QDialogButtonBox::RejectRole);
    ViewerText::name(cancel, QStringLiteral("2"), cancel->text());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // Measured from the first row, so the items must be in the list by now. Two rows of 24 with a
    // frame of 1 give 48 + 2 + 4 = 54, enough to show both without scrolling.
    const int rowHeight = m_list->sizeHintForRow(0);
    m_list->setFixedHeight(rowHeight * m_list->count() + 2 * m_list->frameWidth() + 4);
    setMinimumWidth(300);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CReportOptionDlg::updateOk);
    // A double click bypasses the OK button, so the clicked item is made current first and
    // selectedKind() returns that one.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_list->setCurrentItem(item);
        accept();
    });

    // Selects the handout, so OK can be pressed at once.
    m_list->setCurrentRow(0);
    m_list->setFocus();
    updateOk();
}

// Keeps an empty selection from being accepted with OK.
void CReportOptionDlg::updateOk() { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); }

ReportGenerator::Kind CReportOptionDlg::selectedKind() const
{
    const auto selected = m_list->selectedItems();
    // The handout is the answer when nothing is selected. The cast back is valid because the
    // constructor stored each number from a Kind.
    return selected.isEmpty() ? ReportGenerator::Kind::Handout
                              : ReportGenerator::Kind(selected.first()->data(Qt::UserRole).toInt());
}

} // namespace kivo
