#pragma once
// One wire of the panel: shown once drawn between two terminals, the first tapped and the second.
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"

class ButtonElectric;

class Line : public eng::Component {
  public:
    eng::Ref<eng::LineRenderer> thisLineRenderer;
    eng::Vec2 vFrom;
    eng::Vec2 vTo;
    eng::Ref<ButtonElectric> objButtonElectric1;
    eng::Ref<ButtonElectric> objButtonElectric2;

    bool isActive() const;
    // Shown (the second terminal forgotten until the next Draw), or hidden with both forgotten.
    void isActive(bool act);
    void Draw(ButtonElectric* from, ButtonElectric* to);
    // Runs from the first terminal to its partner.
    bool isCorrect() const;

  protected:
    void Start() override { isActive(false); }
};
