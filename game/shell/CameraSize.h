#pragma once
// Widens a camera's view on tablet-shaped screens: the layout is made for 16:9 and wider, so a
// squarer screen keeps the 16:9 width and sees more above and below instead of losing the sides.
#include "engine/components.h"
#include "engine/object.h"

class CameraSize : public eng::Component {
  public:
    // The camera on the same object, taken at start-up.
    eng::Ref<eng::Camera> thisCamera;

    // The 16:9 aspect the scenes are laid out for.
    static constexpr float kLayoutAspect = 1.7777778f;
    // The orthographic size a camera of `size` takes on a screen of `width` x `height` pixels.
    static float TabletSize(float size, int width, int height);

  protected:
    void Start() override;
};
