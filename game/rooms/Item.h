#pragma once
// The base of every touchable room object that is not a pick-up: drawers, doors, cabinets, switches,
// pictures and the openers of puzzle screens. A pointer release over the object's collider goes
// through the touch gate (Clicker): nothing reacts while a popup is shown, and an object with a
// close-up view first opens the view and reacts only to the next touch (TouchMe).
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "game/core/TheEventManager.h"

class CollectedItem;

class Item : public eng::Component {
  public:
    // The object's own touch sound; may be empty.
    const eng::AudioClip* auTouching = nullptr;
    // The close-up view: an object carrying a camera, inactive while the view is closed. May be empty.
    eng::Ref<eng::GameObject> objZoomCamera;

    bool isContainZoomCamera() const { return static_cast<bool>(objZoomCamera); }
    bool IS_ZOOMING() const;
    // true opens the close-up view and hands the heads-up display to its camera.
    void IS_ZOOMING(bool v);

    // The object's reaction to a touch.
    virtual void TouchMe() {}
    virtual void Unlock() {}
    virtual void PlayTouchingSound();

    void OnPointerUp(const eng::PointerEvent&) override { Clicker(); }

  protected:
    // Runs once when the object first becomes active, before its first frame.
    virtual void Init() {}
    // The touch gate.
    virtual void Clicker();
    virtual void HandleOnUsedItem(CollectedItem* item) { (void)item; }

    void Start() override { Init(); }
    void OnEnable() override;

  private:
    EventSubscriptions events_{this};
};
