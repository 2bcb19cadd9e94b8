/*
 * Sends a touch one of two ways by the record's CIRCLE_PUZZLE flag, which CircleCabinPuzzle sets:
 * unsolved, it opens the lock's room; solved, it flips the cabinet between open and closed.
 */
#include "game/puzzles/circle/CircleCabin.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(CircleCabin) {
    c.base<Item>();
    c.field("thisUnitCabinet", &CircleCabin::thisUnitCabinet, eng::Required);
}

bool CircleCabin::isFinishCirclePuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    // Without a data manager or a record the lock counts as unsolved.
    return data && data->PLAYER_DATA && data->PLAYER_DATA->CIRCLE_PUZZLE;
}

void CircleCabin::TouchMe() {
    if (isFinishCirclePuzzle()) {
        if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
        return;
    }
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::circle_puzzle)) room->Active(true);
    PlayTouchingSound();
}
