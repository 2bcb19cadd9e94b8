#pragma once
// A book on the shelf that tips out and back; it is a container, stored under its status id.
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class RotBook : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;

    void TouchMe() override;
};
