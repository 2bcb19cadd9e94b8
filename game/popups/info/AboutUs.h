#pragma once
// About us: the maker's web site, the contact mail, the social page and the other games.
#include "engine/object.h"
#include "engine/ui.h"
#include "game/popups/Popup.h"

class TheGameStoreManager;

class AboutUs : public Popup {
  public:
    eng::Ref<eng::Button> buWeb;
    eng::Ref<eng::Button> buEmail;
    eng::Ref<eng::Button> buFacebook;
    eng::Ref<eng::Button> buAds1;
    eng::Ref<eng::Button> buAds2;
    eng::Ref<eng::Button> buAds3;

    TheGameStoreManager* theGameStoreManager() const;

    void SetButton(eng::Button* _bu) override;

  protected:
    void Start() override;
};
