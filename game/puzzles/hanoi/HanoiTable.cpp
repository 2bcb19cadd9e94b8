/*
 * Ties the table to the saved result: Init sets the cabinet from HANOI_TOWER_PUZZLE,
 * TowerHaNoiPass calls Open at the moment of solving, and TouchMe leads to the puzzle room only
 * while the cabinet is closed.
 */
#include "game/puzzles/hanoi/HanoiTable.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(HanoiTable) {
    c.base<Item>();
    c.field("thisUnitCabinet", &HanoiTable::thisUnitCabinet, eng::Required);
    c.op("Open", &HanoiTable::Open);
}

void HanoiTable::Init() {
    const TheDataManager* data = TheDataManager::GetInstance();
    const bool solved = data && data->PLAYER_DATA && data->PLAYER_DATA->HANOI_TOWER_PUZZLE;
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(solved, true);
}

void HanoiTable::Open() {
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(true, true);
}

void HanoiTable::TouchMe() {
    const UnitCabinet* cabinet = thisUnitCabinet.get();
    // Asks the cabinet, not the record; without a cabinet the touch still opens the room.
    if (cabinet && cabinet->isOpenning()) return;
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::hanoi_puzzle)) room->Active(true);
}
