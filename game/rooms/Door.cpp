#include "game/rooms/Door.h"

#include "game/data/ConstID.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(Door) {
    c.base<Item>();
    c.field("thisItemElementManager", &Door::thisItemElementManager, eng::Required);
    c.field("thisUnitCabinet", &Door::thisUnitCabinet);
    c.field("GoToRoom", &Door::GoToRoom);
    c.field("isMainDoor", &Door::isMainDoor);
}

void Door::TouchMe() {
    ItemElementManager* lock = thisItemElementManager.get();
    const bool complete = !lock || lock->isComplete();
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (!complete && selected) {
        lock->SetUse(selected);
        if (lock->isComplete())
            if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(true, true);
        return;
    }
    if (!complete) {
        PlayTouchingSound();
        feedback::ShowTextInfo(ConstID::LOCKED);
        return;
    }
    if (!isMainDoor) {
        if (Room* behind = GoToRoom.get()) behind->Active(true);
        return;
    }
    // The way out: the record reaches the file before the ending scene is opened.
    if (TheDataManager* data = TheDataManager::GetInstance()) data->SaveDataPlayer();
    if (TheUIManager* ui = TheUIManager::GetInstance())
        ui->SCENE_MANAGER.OpenScene(TheUIManager::MySceneManager::SCENE::End);
}
