/*
 * Offers the selected item to the lock through SetUse on a touch; whether it fits is left to the
 * lock.
 */
#include "game/props/HintPicture.h"

#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(HintPicture) {
    c.base<Item>();
    c.field("thisItemElementManager", &HintPicture::thisItemElementManager, eng::Required);
}

void HintPicture::TouchMe() {
    CollectedItem* selected = TheCollectedItemManager::SelectedItem();
    if (!selected) return;
    if (ItemElementManager* lock = thisItemElementManager.get()) lock->SetUse(selected);
}
