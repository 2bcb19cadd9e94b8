/*
 * Sorts a touch into one of three outcomes: use the selected item on the lock, report the door as
 * locked, or go through. The lock's state is read once at the start, and each outcome returns
 * before the next is considered, so using an item and walking through never share a touch.
 */
#include "game/rooms/Door.h"

#include "engine/checks.h"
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
    c.check([](const Door& self, eng::Checks& k) {
        // A door without a room passes; only a set link must be in the room list.
        if (const Room* room = self.GoToRoom.get()) {
            const std::string path = eng::Checks::pathOf(room->gameObject());
            k.require("listed room", path, "GoToRoom",
                      "the door leads to " + path + ", which is not in the room list");
        }
    });
}

void Door::TouchMe() {
    ItemElementManager* lock = thisItemElementManager.get();
    const bool complete = !lock || lock->isComplete();
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (!complete && selected) {
        lock->SetUse(selected);
        // Asked again because the earlier answer predates the item just used. The picture is set
        // to open, not toggled.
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
