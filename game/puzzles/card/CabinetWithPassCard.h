#pragma once
// A cabinet closed by a card code: until its code is found a touch leads into the code screen; once
// found, the cabinet opens and closes like any other.
#include "engine/object.h"
#include "engine/registry.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class Room;

class CabinetWithPassCard : public Item {
  public:
    // Which lock; each keeps its own solved flag in the player record.
    HH_NAMED_ENUM(CARD_PUZZLE, r6_card_3 = 0, r6_card_4 = 1, r4_card_ironCabin = 2, r8_card_vali = 3,
                  r7_card_5 = 4)

    CARD_PUZZLE eCARD_PUZZLE = CARD_PUZZLE::r6_card_3;
    // The code screen.
    eng::Ref<Room> GoRoomToPlayPuzzle;
    eng::Ref<UnitCabinet> thisUnitCabinet;

    // The lock's solved flag (false for a value outside the table).
    bool isFinish() const;
    void isFinish(bool value);

    void TouchMe() override;
};
