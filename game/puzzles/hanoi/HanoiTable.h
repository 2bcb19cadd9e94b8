#pragma once
// The workshop table with the tower puzzle on it: until the puzzle is solved a touch opens the
// puzzle room; the cabinet on the table shows open exactly when it is solved.
#include "engine/object.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class HanoiTable : public Item {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;

    // Opens the cabinet, with its sound.
    void Open();
    void TouchMe() override;

  protected:
    void Init() override;
};
