#pragma once
// An owl on the shelf that opens for the item it wants; once fed it opens and shuts at a touch.
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/UnitCabinet.h"

class Owl : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;
    eng::Ref<UnitCabinet> thisUnitCabinet;

    void TouchMe() override;
};
