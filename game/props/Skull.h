#pragma once
// A skull that opens its jaw for the item it wants and then stays open; every touch still says
// "Locked". It shows its state with its cabinet's sound each time the gameplay scene loads.
#include "game/rooms/Item.h"
#include "game/rooms/ItemElementManager.h"
#include "game/rooms/UnitCabinet.h"

class Skull : public Item {
  public:
    eng::Ref<ItemElementManager> thisItemElementManager;
    eng::Ref<UnitCabinet> thisUnitCabinet;

    void TouchMe() override;

  protected:
    void Init() override;

  private:
    bool isComplete() const;
};
