#pragma once
// The symbol box in the hall: until its lid's symbols are put in order a touch opens the lid's
// close-up; solved, a touch opens and closes the box.
#include "engine/input.h"
#include "engine/object.h"
#include "game/rooms/UnitCabinet.h"

class Room;

class BoxC : public eng::Component {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;
    // The lid's close-up.
    eng::Ref<Room> GoToRoom;

    bool isFinishPuzzle() const;

    void OnPointerUp(const eng::PointerEvent&) override;
};
