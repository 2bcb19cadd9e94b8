#pragma once
// The workshop's switch: until the wiring behind it is right it opens the wiring panel; afterwards
// it is a light switch, and the light shows what the dark hid.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"

class ElectricSwitch : public eng::Component {
  public:
    // Shown while the light is on.
    eng::Ref<eng::GameObject> objHint;
    bool isTurnOn = false;
    const eng::Sprite* sprTurnOn = nullptr;
    const eng::Sprite* sprTurnOff = nullptr;
    eng::Ref<eng::SpriteRenderer> thisButtonRender;
    const eng::AudioClip* auTouching = nullptr;

    bool isFinishPuzzle() const;

    void OnPointerUp(const eng::PointerEvent&) override;
};
