#pragma once
// The study's wall safe behind the ring lock. Until the lock is solved a touch opens the lock's room;
// afterwards the safe opens and closes on a touch.
#include "engine/object.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class CircleCabin : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;

    bool isFinishCirclePuzzle() const;
    void TouchMe() override;
};
