#pragma once
// The nursery cabinet with the pattern lock: its missing parts are fitted first (items used on it);
// then a touch opens the lock's close-up. Solved, it shows its unlocked look and opens and closes.
#include "engine/object.h"
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/UnitCabinet.h"

class Room;

class SildePassCabinet : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;
    eng::Ref<eng::GameObject> objSlideComplete;
    eng::Ref<UnitCabinet> thisUnitCabinet;
    eng::Ref<Room> GoToRoom;

    bool isFinish() const;
    void TouchMe() override;

  protected:
    void OnEnable() override;
};
