/*
 * Offers the selected item to the lock before asking whether the lock is complete, so the last
 * missing item opens the cabinet within the same touch.
 */
#include "game/rooms/CabinetWithKey.h"

#include "game/data/ConstID.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(CabinetWithKey) {
    c.base<Item>();
    c.field("thisUnitCabinet", &CabinetWithKey::thisUnitCabinet, eng::Required);
    c.field("thisItemElementManager", &CabinetWithKey::thisItemElementManager, eng::Required);
}

void CabinetWithKey::TouchMe() {
    ItemElementManager* lock = thisItemElementManager.get();
    if (CollectedItem* selected = TheCollectedItemManager::SelectedItem(); selected && lock)
        lock->SetUse(selected);
    // A missing lock counts as complete, leaving a cabinet that simply toggles.
    if (!lock || lock->isComplete()) {
        if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
        return;
    }
    PlayTouchingSound();
    feedback::ShowTextInfo(ConstID::LOCKED);
}
