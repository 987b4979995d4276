/*
 * Builds the plain widgets of a window that has no real views: a one-item tree titled after the
 * document and a blank page whose object name carries its kind. The passed parent owns both, and
 * neither has connections that switch pages.
 */
#include "app/ProfileViewFactory.h"

#include "app/CChildFrame.h"
#include "profile/CKivoCPSDoc.h"

#include <QTreeWidget>

namespace kivo::app {

QWidget* PlaceholderViewFactory::createTree(CChildFrame& frame, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("CKivoCPSTreeView"));
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {frame.document().GetTitle()});
    root->setIcon(0, QIcon(QStringLiteral(":/icons/radio.svg")));
    tree->setAccessibleName(frame.document().GetTitle());
    return tree;
}

QWidget* PlaceholderViewFactory::createPage(CChildFrame&, int kind, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("page%1").arg(kind));
    page->setAutoFillBackground(true);
    return page;
}

} // namespace kivo::app
