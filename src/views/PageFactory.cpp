/*
 * Turns a page kind into a new page object, with the title-only page for a kind that has no case.
 * No parent is passed here; ProfileEditSession::createPage sets one if it has it and then calls
 * OnInitialUpdate.
 */
#include "views/PageFactory.h"

#include "views/CAudioSettingView.h"
#include "views/CButtonsView.h"
#include "views/CChannelView.h"
#include "views/CCustomizedDPLView.h"
#include "views/CCustomizedPLView.h"
#include "views/CFrequencyView.h"
#include "views/CChannelsView.h"
#include "views/CRadioInfoView.h"
#include "views/CScanView.h"
#include "views/CSettingView.h"
#include "views/CTitleOnlyView.h"

namespace kivo {

CBaseView* PageFactory::create(int kind, ProfileEditSession& session)
{
    switch (kind) {
    case RadioInfoPage: return new CRadioInfoView(session);
    case GeneralSettingsPage: return new CSettingView(session);
    case AudioSettingsPage: return new CAudioSettingView(session);
    case ButtonsPage: return new CButtonsView(session);
    case RFFrequencyPage: return new CFrequencyView(session);
    case ChannelsPage: return new CChannelsView(session);
    case ChannelPage: return new CChannelView(session);
    case ScanListPage: return new CScanView(session);
    case CustomizedPLPage: return new CCustomizedPLView(session);
    case CustomizedDPLPage: return new CCustomizedDPLView(session);
    // The kind is handed on because this class serves more than one, and needs it to find its
    // title.
    default: return new CTitleOnlyView(session, kind);
    }
}

} // namespace kivo
