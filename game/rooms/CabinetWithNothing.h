#pragma once
// A drawer or cupboard that opens and closes freely.
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class CabinetWithNothing : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;

    void TouchMe() override;
};
