#pragma once
// A door: locked by an item lock (an empty lock never locks), it leads to the room behind it, or, as
// the house's main door, saves the game and ends it. The touch that completes the lock only shows the
// door open; the next touch walks through.
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/UnitCabinet.h"

class Door : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;
    // The door's open and closed pictures; needed when the lock has elements.
    eng::Ref<UnitCabinet> thisUnitCabinet;
    // The room behind the door; may be empty.
    eng::Ref<Room> GoToRoom;
    // The house's exit: opening it ends the game.
    bool isMainDoor = false;

    void TouchMe() override;
};
