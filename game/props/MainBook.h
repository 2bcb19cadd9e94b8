#pragma once
// The main book: a pick-up that is never used on anything; touching its inventory slot opens it as a
// full-screen close-up with a camera of its own, and the heads-up back button closes it. One book per
// scene, reached through Instance.
//
// Turning its pages and placing items on its pages are not built yet: the house has no book so far.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"

class MainBook : public eng::Component {
  public:
    // The first book created; reads as none once that book is gone.
    static eng::Ref<MainBook> Instance;

    // Shows the book; it belongs to the book's object, so it comes and goes with it.
    eng::Ref<eng::Camera> thisCamera;

    // The book of Instance is shown.
    static bool isShowing();
    // Shows or hides the book of Instance; showing hands the heads-up display to its camera.
    static void Show(bool act);

  protected:
    void Awake() override;
};
