#pragma once
// A cabinet behind an item lock: it answers "Locked" until every item of its lock has been used on it;
// the touch that completes the lock also opens it, and later touches toggle it.
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/UnitCabinet.h"

class CabinetWithKey : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;
    eng::Ref<ItemElementManager> thisItemElementManager;

    void TouchMe() override;

  protected:
    void Init() override {}
};
