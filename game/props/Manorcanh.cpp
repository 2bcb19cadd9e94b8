/*
 * A touch first offers the selected item to an incomplete lock, then starts the sawing if the lock
 * is complete. The sequence shows the saw, waits, opens the cabinet and swaps the saw for the
 * opened body.
 */
#include "game/props/Manorcanh.h"

#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(Manorcanh) {
    c.base<Item>();
    c.field("thisItemElementManager", &Manorcanh::thisItemElementManager, eng::Required);
    c.field("unitCabinet", &Manorcanh::unitCabinet, eng::Required);
    c.field("objSawAnimation", &Manorcanh::objSawAnimation);
    c.field("objBodyAnimation", &Manorcanh::objBodyAnimation);
}

// Clears what an interrupted sawing left on show.
void Manorcanh::OnEnable() {
    if (eng::GameObject* saw = objSawAnimation.get()) saw->SetActive(false);
    if (eng::GameObject* body = objBodyAnimation.get()) body->SetActive(false);
}

void Manorcanh::TouchMe() {
    UnitCabinet* cabinet = unitCabinet.get();
    ItemElementManager* lock = thisItemElementManager.get();
    // An open cabinet ends the touch here, so touching never shuts it.
    if (!cabinet || !lock || cabinet->isOpenning()) return;
    if (CollectedItem* selected = TheCollectedItemManager::SelectedItem(); selected && !lock->isComplete())
        lock->SetUse(selected);
    // Tested apart from the use above, so a lock completed earlier starts the sawing with nothing
    // selected.
    if (lock->isComplete()) StartSequence(ieOpen(2));
}

eng::Sequence Manorcanh::ieOpen(float time) {
    if (eng::GameObject* saw = objSawAnimation.get()) saw->SetActive(true);
    co_await eng::WaitSeconds{time};
    if (UnitCabinet* cabinet = unitCabinet.get()) cabinet->Open(true, true);
    if (eng::GameObject* saw = objSawAnimation.get()) saw->SetActive(false);
    if (eng::GameObject* body = objBodyAnimation.get()) body->SetActive(true);
}
