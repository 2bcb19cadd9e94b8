#pragma once
// The hint popup: sells the next hint for two gems and shows its picture, and pages back and forth
// through the hints already bought, free. Opened by the gameplay screen's hint button; the choice
// of hint belongs to the hint manager. It always opens on the grey picture.
#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/core/TheEventManager.h"
#include "game/hints/HintData.h"
#include "game/popups/Popup.h"

class Hint : public Popup {
  public:
    static constexpr int kPriceGem = 2;

    eng::Ref<eng::Button> buWatchHint;
    eng::Ref<eng::Button> buNextShowedhint;
    eng::Ref<eng::Button> buShowPreviuosHint;
    eng::Ref<eng::Image> imaContent;
    const eng::Sprite* spriGray = nullptr;
    // What buWatchHint would buy; recomputed on every show and after every purchase.
    const HintData* thisNewHint = nullptr;

    Hint() { ePopup = POP_UP::hint; }

    void SetButton(eng::Button* _bu) override;
    // Any change of the gems greys the picture.
    void HandleOnUpdateUI();

  protected:
    void Start() override;
    void OnEnable() override;

  private:
    void SetPicture(const eng::Sprite* sprite);
    void ShowWatchButton();
    EventSubscriptions events_{this};
};
