/*
 * Offers the selected item to the lock and sets the cabinet by the result. Once the lock is
 * complete, a touch toggles the cabinet and ignores the selection.
 */
#include "game/props/Owl.h"

#include "game/data/ConstID.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(Owl) {
    c.base<Item>();
    c.field("thisItemElementManager", &Owl::thisItemElementManager, eng::Required);
    c.field("thisUnitCabinet", &Owl::thisUnitCabinet, eng::Required);
}

void Owl::TouchMe() {
    ItemElementManager* lock = thisItemElementManager.get();
    UnitCabinet* cabinet = thisUnitCabinet.get();
    if (!lock || !cabinet) return;
    if (lock->isComplete()) {
        cabinet->Open(!cabinet->isOpenning(), true);
        return;
    }
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (!selected) {
        feedback::ShowTextInfo(ConstID::LOCKED);
        return;
    }
    lock->SetUse(selected);
    // An item that does not complete the lock passes false here, asking for a shut cabinet.
    cabinet->Open(lock->isComplete(), true);
}
