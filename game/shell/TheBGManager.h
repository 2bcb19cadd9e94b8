#pragma once
// Picks the phone or the tablet background picture for the screen it runs on, once.
#include "engine/assets.h"
#include "engine/object.h"
#include "engine/ui.h"

class TheBGManager : public eng::Component {
  public:
    eng::Ref<eng::Image> imaBG;
    const eng::Sprite* thisPhoneBG = nullptr;
    const eng::Sprite* thisTabletBG = nullptr;

    // Only screens at least twice as wide as high are phone-shaped here (integer quotient, 0 for a
    // height of 0), so a 16:9 screen takes the tablet picture.
    static bool UsesPhoneBG(int width, int height) { return height != 0 && width / height >= 2; }

  protected:
    void Start() override;
};
