/*
 * Gives the puzzle access to the sprite a cell shows and remembers at Awake the one it was laid
 * out with. Pieces move by exchanging sprites between cells, so iX and iY stay fixed.
 */
#include "game/puzzles/pic_peach/PicPeach.h"

#include "engine/checks.h"
#include "engine/registry.h"

HH_COMPONENT(PicPeach) {
    c.field("iX", &PicPeach::iX, eng::Required);
    c.field("iY", &PicPeach::iY, eng::Required);
    c.field("isNotMove", &PicPeach::isNotMove);
    c.check([](const PicPeach& self, eng::Checks& k) {
        if (self.iX < 0 || self.iX > 3) k.problem("iX", "a row of the picture is 0 to 3");
        if (self.iY < 0 || self.iY > 4) k.problem("iY", "a column of the picture is 0 to 4");
        if (!self.GetComponent<eng::SpriteRenderer>())
            k.problem("", "a cell needs a SpriteRenderer on its own object to show its piece");
    });
}

void PicPeach::Awake() {
    // The renderer must be found first; otherwise SPRITE() gives null and the cell would pass for
    // the hole's home.
    thisSpriteRenderer = GetComponent<eng::SpriteRenderer>();
    // Captured before the puzzle shuffles: cells are created before the puzzle's first frame.
    thisCorrectSprite = SPRITE();
}

const eng::Sprite* PicPeach::SPRITE() const {
    const eng::SpriteRenderer* r = thisSpriteRenderer.get();
    return r ? r->sprite : nullptr;
}

void PicPeach::SPRITE(const eng::Sprite* sprite) {
    if (eng::SpriteRenderer* r = thisSpriteRenderer.get()) r->sprite = sprite;
}
