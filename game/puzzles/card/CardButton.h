#pragma once
// One card position of a code screen: a touch turns it to the next face of the cycle.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/object.h"
#include "game/puzzles/card/Passcard.h"

class CardButton : public eng::Component {
  public:
    // The turning sound; may be empty.
    const eng::AudioClip* auTouching = nullptr;
    eng::Ref<Passcard> thisPasscard;
    eng::Ref<eng::SpriteRenderer> thisSpriteRenderer;
    Passcard::Card thisCard;

    const Passcard::Card& CARD() const { return thisCard; }
    // Shows the face too.
    void CARD(const Passcard::Card& card);
    bool isDealt() const { return dealt_; }

    void OnPointerUp(const eng::PointerEvent&) override;

  protected:
    void Start() override;

  private:
    bool dealt_ = false;
};
