#pragma once
// The pool of touch effects shown at every press on the gameplay screen. Each effect ends itself
// through its own TimeLife and is then free again; the pool only grows.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/core/MySingleton.h"

class InputEffectManager : public MySingleton<InputEffectManager> {
  public:
    // The first entry is also the template of new effects.
    std::vector<eng::Ref<eng::GameObject>> LIST_EFFECT;

    // A free effect: the first one not active, or a new copy of the first entry (inactive).
    eng::GameObject* Get();
    // Shows an effect at a world position.
    void SetPos(eng::Vec2 pos);
    // The same, scaled: a close-up camera sees the world larger, and the effect is kept at the
    // size it has on the screen of a room's own view.
    void SetPos(eng::Vec2 pos, float scale);
};
