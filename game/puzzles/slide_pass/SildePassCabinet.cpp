/*
 * Chooses what a touch does from two pieces of progress: the SLIDE_PUZZLE flag in the player data,
 * which SlidePass sets, and the parts already used on the item lock. The flag is tested first, so
 * a solved cabinet never asks its lock again.
 */
#include "game/puzzles/slide_pass/SildePassCabinet.h"

#include "game/data/ConstID.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/rooms/Room.h"

HH_COMPONENT(SildePassCabinet) {
    c.base<Item>();
    c.field("thisItemElementManager", &SildePassCabinet::thisItemElementManager, eng::Required);
    c.field("objSlideComplete", &SildePassCabinet::objSlideComplete);
    c.field("thisUnitCabinet", &SildePassCabinet::thisUnitCabinet, eng::Required);
    c.field("GoToRoom", &SildePassCabinet::GoToRoom);
}

bool SildePassCabinet::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->SLIDE_PUZZLE;
}

void SildePassCabinet::OnEnable() {
    Item::OnEnable();
    // Reads the flag afresh at each enable, so a puzzle solved while this object was inactive
    // shows once it returns.
    if (eng::GameObject* look = objSlideComplete.get()) look->SetActive(isFinish());
}

void SildePassCabinet::TouchMe() {
    if (isFinish()) {
        if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
        return;
    }
    ItemElementManager* parts = thisItemElementManager.get();
    // A missing manager counts as complete, so parts is never null where SetUse is called.
    const bool complete = !parts || parts->isComplete();
    if (CollectedItem* selected = TheCollectedItemManager::SelectedItem(); !complete && selected) {
        parts->SetUse(selected);
        return;
    }
    if (complete) {
        if (Room* room = GoToRoom.get()) room->Active(true);
        return;
    }
    feedback::ShowTextInfo(ConstID::LOCKED);
    PlayTouchingSound();
}
