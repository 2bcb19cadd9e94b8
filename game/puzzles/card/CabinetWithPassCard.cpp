/*
 * Picks one solved flag in the player record by the lock's enum value and lets it decide what a
 * touch does: enter the code screen, or toggle the cabinet. The code screen sets the same flag
 * through isFinish(true), so the two need no other link.
 */
#include "game/puzzles/card/CabinetWithPassCard.h"

#include "game/data/TheDataManager.h"
#include "game/rooms/Room.h"

HH_COMPONENT(CabinetWithPassCard) {
    c.base<Item>();
    c.field("eCARD_PUZZLE", &CabinetWithPassCard::eCARD_PUZZLE);
    c.field("GoRoomToPlayPuzzle", &CabinetWithPassCard::GoRoomToPlayPuzzle);
    c.field("thisUnitCabinet", &CabinetWithPassCard::thisUnitCabinet, eng::Required);
}

namespace {

// Gives a pointer into the record, so one table serves both reading and writing. Both callers
// fetch it anew and never keep it. A new enum value needs its own case here.
bool* FlagOf(CabinetWithPassCard::CARD_PUZZLE lock) {
    TheDataManager* data = TheDataManager::GetInstance();
    TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
    if (!record) return nullptr;
    using CARD = CabinetWithPassCard::CARD_PUZZLE;
    switch (lock) {
        case CARD::r6_card_3:
            return &record->R6_CARD3_PUZZLE;
        case CARD::r6_card_4:
            return &record->R6_CARD4_PUZZLE;
        case CARD::r4_card_ironCabin:
            return &record->R4_CARD_IRON_CABIN;
        case CARD::r8_card_vali:
            return &record->R8_CARD_VALI;
        case CARD::r7_card_5:
            return &record->R7_CARD_5;
    }
    // Reached by a value without a case; a write through isFinish is then dropped.
    return nullptr;
}

}  // namespace

bool CabinetWithPassCard::isFinish() const {
    const bool* flag = FlagOf(eCARD_PUZZLE);
    return flag && *flag;
}

void CabinetWithPassCard::isFinish(bool value) {
    if (bool* flag = FlagOf(eCARD_PUZZLE)) *flag = value;
}

void CabinetWithPassCard::TouchMe() {
    if (!isFinish()) {
        if (Room* room = GoRoomToPlayPuzzle.get()) room->Active(true);
        return;
    }
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
