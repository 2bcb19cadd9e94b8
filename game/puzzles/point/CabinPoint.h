#pragma once
// The library cabinet closed by the lamp panel: until the pattern is lit a touch opens the panel;
// solved, the cabinet opens and closes like any other.
#include "engine/object.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class Room;

class CabinPoint : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;
    eng::Ref<Room> GoRoomToPlayPuzzle;

    bool isFinish() const;
    void TouchMe() override;
};
