#pragma once
// The nursery picture that opens the one-stroke figure; finished, it shows what the figure hid and
// a touch only looks at it more closely.
#include "engine/object.h"
#include "game/rooms/Item.h"

class Room;

class DrawLinePic : public Item {
  public:
    eng::Ref<Room> GoToRoom;
    eng::Ref<eng::GameObject> objUncomplete;
    eng::Ref<eng::GameObject> objComplete;

    bool isFinishPuzzle() const;
    using Item::Unlock;  // the opener's unlock, which the picture leaves as every item has it
    void Unlock(bool done);
    void TouchMe() override;

  protected:
    void Init() override { Unlock(isFinishPuzzle()); }
    void Clicker() override;
};
