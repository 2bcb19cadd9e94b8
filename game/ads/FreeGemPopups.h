#pragma once
// The screens of the free-gem loop: the gem counter, the offer (more_gems), the watch-video popup
// (watch_ads) and the collection popup (get_free_gold).
#include "engine/components.h"  // engine/ui.h needs the camera type first
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/ads/FreeGoldData.h"
#include "game/popups/Popup.h"

// Shows the gem total; tapping it opens the offer.
class GemBoard : public eng::Component {
  public:
    eng::Ref<eng::Text> txtGem;
    eng::Ref<eng::Button> thisButton;

  protected:
    void Start() override;
    void Update() override;
};

// Offers free gems; the offer is locked while no video is ready.
class MoreGems : public Popup {
  public:
    eng::Ref<eng::GameObject> objLockToWatchAd;
    eng::Ref<eng::Button> buFreeGems;
    eng::Ref<eng::Text> txtFreeGems;

    MoreGems() { ePopup = POP_UP::more_gems; }

  protected:
    void Start() override;
    void Update() override;
};

// Starts the video.
class WatchAds : public Popup {
  public:
    eng::Ref<eng::Button> buWatchAds;

    WatchAds() { ePopup = POP_UP::watch_ads; }
    void WatchAd();

  protected:
    void Start() override;
};

// Collects the reward once per showing.
class GetFreeGold : public Popup {
  public:
    const FreeGoldData* thisFreeGoldData = nullptr;
    eng::Ref<eng::Button> buGetFreeGold;

    GetFreeGold() { ePopup = POP_UP::get_free_gold; }
    void Get();

  protected:
    void Start() override;
    void OnEnable() override;
};
