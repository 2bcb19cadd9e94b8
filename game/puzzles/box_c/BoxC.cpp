/*
 * Lets the solved flag in the player record decide whether a touch enters the close-up or toggles
 * the lid.
 */
#include "game/puzzles/box_c/BoxC.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"

HH_COMPONENT(BoxC) {
    c.field("thisUnitCabinet", &BoxC::thisUnitCabinet, eng::Required);
    c.field("GoToRoom", &BoxC::GoToRoom, eng::Required);
}

bool BoxC::isFinishPuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    // Without a data manager or a record the box counts as unsolved.
    return data && data->PLAYER_DATA && data->PLAYER_DATA->R1_BOX_C_PUZZLE;
}

void BoxC::OnPointerUp(const eng::PointerEvent&) {
    if (!isFinishPuzzle()) {
        if (Room* room = GoToRoom.get()) room->Active(true);
        return;
    }
    if (UnitCabinet* lid = thisUnitCabinet.get()) lid->Open(!lid->isOpenning(), true);
}
