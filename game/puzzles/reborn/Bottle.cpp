/*
 * Shows or hides objRender according to whether this place's item is used, with the saved
 * MACHINE_PUZZLE flag overriding that at Start. Touches are handed on through PassTouch;
 * Machine::TouchMe does the placing, asking isCorrect before it calls Show.
 */
#include "game/puzzles/reborn/Bottle.h"

#include "game/data/TheDataManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/puzzles/reborn/MachinePart.h"

HH_COMPONENT(Bottle) {
    c.field("objRender", &Bottle::objRender, eng::Required);
    c.field("thisCollectedItem", &Bottle::thisCollectedItem, eng::Required);
}

bool Bottle::isUsed() const {
    const CollectedItem* item = thisCollectedItem.get();
    return item && item->isUsed();
}

bool Bottle::isShowing() const {
    const eng::GameObject* render = objRender.get();
    return render && render->activeInHierarchy();
}

bool Bottle::isCorrect(const CollectedItem* item) const {
    return machine_part::SameItem(item, thisCollectedItem.get());
}

void Bottle::Show(bool act) {
    if (eng::GameObject* render = objRender.get()) render->SetActive(act);
}

void Bottle::OnPointerUp(const eng::PointerEvent& ev) {
    machine_part::PassTouch(*this, ev);
}

void Bottle::Start() {
    // The order matters: an item may still count as used after a finished run, so the hiding must
    // come last.
    Show(isUsed());
    // The machine has drunk them.
    const TheDataManager* data = TheDataManager::GetInstance();
    if (data && data->PLAYER_DATA && data->PLAYER_DATA->MACHINE_PUZZLE) Show(false);
}
