#pragma once
// A folding screen that slides left and right along its track under the pointer. Its position is
// not stored.
#include "engine/components.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

class DragFan : public eng::Component {
  public:
    eng::Ref<eng::GameObject> thisTran;
    eng::Ref<eng::Camera> thisCamera;
    // The left and right ends of the track.
    eng::Ref<eng::GameObject> tranPoint1;
    eng::Ref<eng::GameObject> tranPoint2;
    eng::Vec2 vCurrentPos;
    // From the fan to the pointer at the press.
    eng::Vec2 vTempPos;
    eng::Vec2 vInputPos;

  protected:
    void Start() override;
    void OnPointerDown(const eng::PointerEvent& ev) override;
    void OnPointerDrag(const eng::PointerEvent& ev) override;

  private:
    eng::Vec2 PointerWorld(const eng::PointerEvent& ev) const;
};
