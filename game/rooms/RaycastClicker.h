#pragma once
// Which scene object lies under a screen position, as seen through a given camera. Puzzle screens
// that read the pointer themselves each own one. Answers nothing while a popup is shown, nor for a
// press that began on a widget: a heads-up button over a piano key is the button's alone.
#include "engine/components.h"
#include "engine/math.h"
#include "engine/object.h"

struct RaycastHit2D {
    eng::Ref<eng::Collider2D> collider;
    eng::Vec2 point;
    explicit operator bool() const { return static_cast<bool>(collider); }
};

class RaycastClicker {
  public:
    // The result of the last query.
    RaycastHit2D thisHit;
    // The world point of the last query.
    eng::Vec2 vMousePos;

    // x, y: a screen position in pixels (the pointer's). Of several colliders containing the point,
    // the front-most one (sorting layer, order, then hierarchy) is taken.
    eng::GameObject* GetObjCollider(eng::Camera* camera, float x, float y);
};
