/*
 * Builds the whole About box in its constructor, from numbered interface texts and the version the
 * caller passes in. The labels are children of the dialog and are deleted with it.
 */
#include "app/CAboutDlg.h"

#include "app/UiText.h"
#include "settings/AppEnvironment.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kivo::app {

CAboutDlg::CAboutDlg(const QString& productVersion, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(UiText::text(297) + QLatin1Char(' ') + AppEnvironment::ApplicationName);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/kivocps.svg")).pixmap(48, 48, QIcon::Normal));
    auto* name = new QLabel(UiText::format(274, {QStringLiteral("Q5 & Q7")}), this);
    UiText::name(name, QStringLiteral("aboutName"), name->text());
    auto* version = new QLabel(UiText::format(275, {productVersion}), this);
    UiText::name(version, QStringLiteral("aboutVersion"), version->text());
    auto* notice = new QLabel(UiText::text(1405), this);
    UiText::name(notice, QStringLiteral("aboutNotice"), notice->text());
    // Without wrapping, a long notice would set the width of the dialog; with it, the text breaks
    // to fit the column.
    notice->setWordWrap(true);
    QDialogButtonBox* buttons = UiText::okCancel(this, false);

    auto* grid = new QGridLayout(this);
    // The icon spans the three text rows and stays at their top, however tall the notice grows.
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(name, 0, 1);
    grid->addWidget(version, 1, 1);
    grid->addWidget(notice, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // Extra width goes to the texts, not to the icon column.
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);
}

} // namespace kivo::app
