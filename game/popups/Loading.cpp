#include "game/popups/Loading.h"

#include <algorithm>

HH_COMPONENT(Loading) {
    c.base<Popup>();
    c.field("fSpeedFast", &Loading::fSpeedFast);
    c.field("fSpeedNormal", &Loading::fSpeedNormal);
    c.field("fSpeedSlow", &Loading::fSpeedSlow);
    c.field("imaLoading", &Loading::imaLoading);
    c.field("txtLoading", &Loading::txtLoading);
    c.field("cloBlack", &Loading::cloBlack);
    c.field("cloWhite", &Loading::cloWhite);
}

eng::Ref<Loading> Loading::Instance;

void Loading::Awake() {
    if (!Instance) Instance = this;
    // The cover hides a switch but blocks nothing: a tap during a fade reaches what lies below.
    if (eng::Image* cover = imaLoading.get()) cover->raycastTarget = false;
    if (eng::Text* text = txtLoading.get()) text->raycastTarget = false;
}

void Loading::Show(bool _fadein, SPEED _speed) {
    isLoading = true;
    switch (_speed) {
        case SPEED::slow:
            fSpeed = fSpeedSlow;
            break;
        case SPEED::normal:
            fSpeed = fSpeedNormal;
            break;
        case SPEED::fast:
            fSpeed = fSpeedFast;
            break;
    }
    bFadeIn = _fadein;
    // The cover starts its fade at once; the text keeps the alpha it has, drawn no stronger than the cover.
    cloBlack.a = _fadein ? 0.001f : 1.0f;
    Apply();
}

void Loading::Update() {
    if (bFadeIn) {
        cloBlack.a += fSpeed;
        cloWhite.a += fSpeed;
        if (cloBlack.a > 1) isLoading = false;
    } else {
        cloBlack.a -= fSpeed;
        cloWhite.a -= fSpeed;
        if (cloBlack.a <= 0) isLoading = false;
    }
    Apply();
}

void Loading::ApplyCover() {
    if (eng::Image* cover = imaLoading.get()) {
        cover->color = cloBlack;
        cover->color.a = std::clamp(cloBlack.a, 0.0f, 1.0f);
    }
}

void Loading::Apply() {
    ApplyCover();
    if (eng::Text* text = txtLoading.get()) {
        text->color = cloWhite;
        // The text never shows more than the cover does, and goes as soon as the cover starts to
        // lift: the scene coming in is live below it, and its buttons must read clearly.
        text->color.a = bFadeIn ? std::clamp(std::min(cloWhite.a, cloBlack.a), 0.0f, 1.0f) : 0.0f;
    }
}
