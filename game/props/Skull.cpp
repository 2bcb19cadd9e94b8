/*
 * Sets the cabinet from the lock's state, both on loading and at the end of each touch, so the
 * cabinet follows the lock and is not toggled.
 */
#include "game/props/Skull.h"

#include "game/data/ConstID.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(Skull) {
    c.base<Item>();
    c.field("thisItemElementManager", &Skull::thisItemElementManager, eng::Required);
    c.field("thisUnitCabinet", &Skull::thisUnitCabinet, eng::Required);
}

bool Skull::isComplete() const {
    const ItemElementManager* lock = thisItemElementManager.get();
    return lock && lock->isComplete();
}

void Skull::Init() {
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(isComplete(), true);
}

void Skull::TouchMe() {
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    // A complete lock takes this branch too, so it is not offered another item.
    if (isComplete() || !selected) {
        feedback::ShowTextInfo(ConstID::LOCKED);
        PlayTouchingSound();
    } else if (ItemElementManager* lock = thisItemElementManager.get()) {
        lock->SetUse(selected);
    }
    // Reads the lock again, so the touch that completes it also opens the cabinet.
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(isComplete(), true);
}
