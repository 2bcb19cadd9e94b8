/*
 * Chooses what a touch does by the record's MUSIC_PUZZLE flag: unsolved, it activates the
 * music_puzzle room; solved, it flips the cabinet between open and closed. A missing data manager
 * or record counts as unsolved.
 */
#include "game/puzzles/music/MusicCabinet.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(MusicCabinet) {
    c.field("thisUnitCabinet", &MusicCabinet::thisUnitCabinet, eng::Required);
}

bool MusicCabinet::isFinishPuzzle() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->MUSIC_PUZZLE;
}

void MusicCabinet::OnPointerUp(const eng::PointerEvent&) {
    if (!isFinishPuzzle()) {
        if (TheRoomManager* rooms = TheRoomManager::GetInstance())
            if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::music_puzzle)) room->Active(true);
        return;
    }
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
