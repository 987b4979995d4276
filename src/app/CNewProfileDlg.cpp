/*
 * Offers the template files of a folder by base name in a modal list and hands back the one
 * chosen. The static lister and the dialog are separate steps: the caller gets the names first and
 * passes them in.
 */
#include "app/CNewProfileDlg.h"

#include "app/UiText.h"
#include "profile/CKivoCPSDoc.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo::app {

QStringList CNewProfileDlg::templateNames(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    // The suffix test is case-sensitive and hidden files count too: "Base.rc9" gives "Base",
    // "Base.RC9" is passed over.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (file.endsWith(CKivoCPSDoc::FileExtension))
            names << file.chopped(CKivoCPSDoc::FileExtension.size());
    return names;
}

CNewProfileDlg::CNewProfileDlg(const QStringList& names, QWidget* parent, int captionNumber, int groupNumber) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewProfileDlg"));
    setWindowTitle(UiText::text(captionNumber));
    setAccessibleName(windowTitle());
    auto* group = new QGroupBox(UiText::text(groupNumber), this);
    UiText::name(group, QStringLiteral("modelGroup"), group->title());
    m_list = new QListWidget(group);
    UiText::name(m_list, QStringLiteral("modelList"), group->title());
    m_list->addItems(names);
    // With a row preset, OK pressed at once still yields a name. An empty list has no current
    // item, and chosenName then returns an empty string.
    if (!names.isEmpty())
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_list);

    QDialogButtonBox* buttons = UiText::okCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    const QFontMetrics fm(font());
    setMinimumSize(fm.averageCharWidth() * 44, fm.lineSpacing() * 16);
    m_list->setFocus();
}

QString CNewProfileDlg::chosenName() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

} // namespace kivo::app
