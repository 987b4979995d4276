/*
 * Shows the progress of one transfer in an application-modal window that only its owner can close.
 * The owner calls start, then setProgress as often as needed, setConfirmable on success, and
 * finish at the end. OK merely emits confirmed; the window stays until finish is called.
 */
#include "app/CReadWriteDialog.h"

#include "app/UiText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo::app {

// With CustomizeWindowHint only the hints named here apply, so the title bar gets no close button.
CReadWriteDialog::CReadWriteDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CReadWriteDialog"));
    setWindowModality(Qt::ApplicationModal);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("1010"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1009"));
    m_bar->setRange(0, 100);
    m_ok = new QPushButton(UiText::text(140), this);
    UiText::name(m_ok, QStringLiteral("1"), m_ok->text());
    m_ok->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, &CReadWriteDialog::confirmed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(m_status->fontMetrics().averageCharWidth() * 48);
}

void CReadWriteDialog::start(const QString& title, const QString& status, const QString& notice)
{
    m_notice->setText(notice);
    m_notice->setAccessibleName(notice);
    m_notice->setVisible(!notice.isEmpty());
    setWindowTitle(title);
    setAccessibleName(title);
    setProgress(0, status);
    m_ok->setEnabled(false);
    show();
}

void CReadWriteDialog::setProgress(int percent, const QString& status)
{
    m_bar->setValue(percent);
    m_status->setText(status);
    // The bar takes the status as its accessible name too, so a screen reader on either widget
    // gives the same text.
    m_status->setAccessibleName(status);
    m_bar->setAccessibleName(status);
}

void CReadWriteDialog::setConfirmable()
{
    m_ok->setEnabled(true);
    m_ok->setDefault(true);
    m_ok->setFocus();
}

// The result follows from OK: Accepted if setConfirmable was called, otherwise Rejected. The flag
// goes up first because done can lead to closeEvent, which refuses while it is down.
void CReadWriteDialog::finish()
{
    m_finishing = true;
    done(m_ok->isEnabled() ? Accepted : Rejected);
}

void CReadWriteDialog::reject()
{
    if (m_finishing)
        QDialog::reject();
}

// Refuses requests from the window system as well, which do not depend on a close button.
void CReadWriteDialog::closeEvent(QCloseEvent* event)
{
    if (!m_finishing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace kivo::app
