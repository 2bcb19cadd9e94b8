#pragma once
// Keeps a screen panel inside the display's safe area (clear of notches and rounded corners): its
// anchors become the safe area in screen fractions when it is created.
#include "engine/math.h"
#include "engine/object.h"

class SafeAreaFitter : public eng::Component {
  public:
    struct Anchors {
        eng::Vec2 min, max;
    };
    // The anchors of a safe area (pixels, origin bottom left) on a screen of `width` x `height`;
    // a screen without size gives the full panel.
    static Anchors AnchorsFor(eng::Rect safeArea, int width, int height);

  protected:
    void Awake() override;
};
