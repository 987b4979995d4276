#pragma once

namespace kivo {

class CBaseView;
class ProfileEditSession;

// The page class of each page kind: the one place a new page is plugged in.
class PageFactory {
public:
    // A new page of the kind for the session's profile; kinds without a page of their own yet get
    // a page that shows only its title.
    static CBaseView* create(int kind, ProfileEditSession& session);
};

} // namespace kivo
