/*
 * Sends a touch to the puzzle room until POINT_PUZZLE is saved, and from then on to the cabinet
 * itself.
 */
#include "game/puzzles/point/CabinPoint.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"

HH_COMPONENT(CabinPoint) {
    c.base<Item>();
    c.field("thisUnitCabinet", &CabinPoint::thisUnitCabinet, eng::Required);
    c.field("GoRoomToPlayPuzzle", &CabinPoint::GoRoomToPlayPuzzle);
}

bool CabinPoint::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->POINT_PUZZLE;
}

void CabinPoint::TouchMe() {
    if (!isFinish()) {
        if (Room* room = GoRoomToPlayPuzzle.get()) room->Active(true);
        return;
    }
    // Open gets the opposite of the present state, so an open cabinet is asked to close.
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
