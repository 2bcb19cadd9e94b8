#pragma once
// One terminal of the wiring panel, and the terminal it must be wired to.
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"

class ButtonElectric : public eng::Component {
  public:
    eng::Ref<eng::SpriteRenderer> thisSpriteRenderer;
    // The partner: a wire is right when it runs from this terminal to that one.
    eng::Ref<ButtonElectric> thisCorrectButtonElectric;
    eng::Ref<eng::GameObject> thisTranform;

    eng::Vec2 POS() const;
    bool isCorrectButton(const ButtonElectric* other) const {
        return other && thisCorrectButtonElectric.get() == other;
    }
    void SetColor(eng::Color color);
    void ResetButton() { SetColor(eng::Color::white()); }

  protected:
    void Start() override;
};
