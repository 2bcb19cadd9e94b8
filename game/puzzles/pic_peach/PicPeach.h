#pragma once
// One cell of the sliding picture: a sprite and a collider at a place of the 4 by 5 grid. The cell
// remembers the piece of the finished picture it was laid out with; the hole is the cell laid out
// without a picture.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"

class PicPeach : public eng::Component {
  public:
    eng::Ref<eng::SpriteRenderer> thisSpriteRenderer;
    // Row 0..3 and column 0..4.
    int iX = 0;
    int iY = 0;
    // The piece this cell shows in the finished picture; none for the hole.
    const eng::Sprite* thisCorrectSprite = nullptr;
    // Left where it is by the shuffle (the player may still slide it).
    bool isNotMove = false;

    const eng::Sprite* SPRITE() const;
    void SPRITE(const eng::Sprite* sprite);
    // Shows its own piece (no piece counts as the hole's own).
    bool isCorrect() const { return SPRITE() == thisCorrectSprite; }

  protected:
    void Awake() override;
};
