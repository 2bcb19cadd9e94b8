#pragma once
// The picture in the room that opens the sliding picture. Until the puzzle is solved it shows the
// scrambled picture and a touch opens the puzzle room; afterwards it shows the finished picture,
// which a touch only looks at more closely.
#include "engine/object.h"
#include "game/rooms/Item.h"

class Room;

class PicPuzzle : public Item {
  public:
    // The puzzle room.
    eng::Ref<Room> GotoRoom;
    eng::Ref<eng::GameObject> objCorrectPic;
    eng::Ref<eng::GameObject> objDefaultPic;

    bool isFinish() const;
    // The finished picture once solved, the scrambled one until then.
    void ShowPic();
    void TouchMe() override;

  protected:
    void Clicker() override;
    void Init() override { ShowPic(); }
};
