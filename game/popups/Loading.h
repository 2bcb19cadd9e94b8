#pragma once
// The loading popup: a full-screen black cover and a text that fade in and out around a scene switch.
// The fade is counted in frames (alpha per frame), so a switch takes the same number of frames on
// every machine.
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/popups/Popup.h"

class Loading : public Popup {
  public:
    HH_NAMED_ENUM(SPEED, fast = 0, normal = 1, slow = 2)

    // The first Loading created; never cleared (reads as none once that popup is destroyed).
    static eng::Ref<Loading> Instance;

    float fSpeedFast = 0.03f;
    float fSpeedNormal = 0.02f;
    float fSpeedSlow = 0.01f;
    float fSpeed = 0.02f;
    eng::Ref<eng::Image> imaLoading;
    eng::Ref<eng::Text> txtLoading;
    // Their alphas are the fade's own values and move on past 0 and 1; what is drawn is limited to 0..1,
    // and the text is drawn only while the cover fades in or holds, never stronger than the cover.
    eng::Color cloBlack{0, 0, 0, 1};
    eng::Color cloWhite{1, 1, 1, 1};
    bool bFadeIn = true;

  private:
    bool isLoading = true;

  public:
    bool IS_LOADING() const { return isLoading; }
    void IS_LOADING(bool _value) { isLoading = _value; }

    // Starts a fade: to black when `_fadein`, back to clear otherwise.
    void Show(bool _fadein, SPEED _speed);

    Loading() { ePopup = POP_UP::loading; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Apply();
    void ApplyCover();
};
