/*
 * Builds a page that is only a title band, captioned with the string of its kind's tree item.
 */
#include "views/CTitleOnlyView.h"

#include "platform/StringTable.h"

#include <QLabel>

namespace kivo {

CTitleOnlyView::CTitleOnlyView(ProfileEditSession& session, int kind, QWidget* parent) : CBaseView(session, kind, parent)
{
    addTitle(identity().titleId);
}

void CTitleOnlyView::LoadRes() { label(identity().titleId)->setText(StringTable::Process().LoadString(identity().treeText)); }

} // namespace kivo
