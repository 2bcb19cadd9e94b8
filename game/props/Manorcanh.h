#pragma once
// The mannequin: the right item saws it open. The saw is seen working for a moment before the body
// falls open; leaving the room in that moment leaves it shut, to be sawn again on the next touch.
#include "engine/sequence.h"
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/UnitCabinet.h"

class Manorcanh : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;
    eng::Ref<UnitCabinet> unitCabinet;
    eng::Ref<eng::GameObject> objSawAnimation;
    eng::Ref<eng::GameObject> objBodyAnimation;

    void TouchMe() override;
    // The sawing, `time` seconds of game time, then the body opens.
    eng::Sequence ieOpen(float time);

  protected:
    // The mannequin takes its item on touch only, never from the item-used event.
    void OnEnable() override;
};
