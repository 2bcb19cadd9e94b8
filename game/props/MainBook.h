#pragma once
// The main book: a pick-up that is never used on anything; touching its inventory slot opens it as a
// full-screen close-up with a camera of its own, and the heads-up back button closes it. One book per
// scene, reached through Instance.
//
// Its pages are shown one at a time and turned with two buttons drawn in the book; an element on a
// page takes the selected item (a torn page into the book's torn edge). Which page shows is not
// stored: every load opens the book as it was laid out.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/core/TheGeneric.h"
#include "game/rooms/RaycastClicker.h"

using MainBookPages = TheGeneric<eng::Ref<eng::GameObject>>;

class MainBook : public eng::Component {
  public:
    // The first book created; reads as none once that book is gone.
    static eng::Ref<MainBook> Instance;

    // Shows the book; it belongs to the book's object, so it comes and goes with it.
    eng::Ref<eng::Camera> thisCamera;
    // The page buttons drawn in the book (objects with colliders).
    eng::Ref<eng::GameObject> objButtonNextPage;
    eng::Ref<eng::GameObject> objButtonPrePage;
    RaycastClicker thisRaycastClicker;
    // The pages in order.
    MainBookPages thisPageManager;
    int iShowingPageIndex = 0;
    const eng::AudioClip* auPage = nullptr;
    // Heard when a page's element is touched without the item it takes (nothing or another selected).
    const eng::AudioClip* auTouching = nullptr;

    // The book of Instance is shown.
    static bool isShowing();
    // Shows or hides the book of Instance; showing hands the heads-up display to its camera.
    static void Show(bool act);
    // Brings `index` into the pages (one past either end wraps round) and shows that page alone.
    void ShowPage(int& index);

  protected:
    void Awake() override;
    void Update() override;
};

HH_INLINE_RECORD(MainBookPages)
