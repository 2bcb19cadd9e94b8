#include "game/props/Plant.h"

#include <algorithm>

#include "engine/checks.h"
#include "game/data/TheDataManager.h"

HH_COMPONENT(Plant) {
    c.base<Item>();
    c.field("strID", &Plant::strID);
    c.field("thisHidingObject", &Plant::thisHidingObject);
    c.field("sprPlant", &Plant::sprPlant, eng::Required);
    c.field("ArraySpritePlant", &Plant::ArraySpritePlant, eng::Required);
    c.check([](const Plant& self, eng::Checks& k) {
        if (self.ArraySpritePlant.empty()) k.problem("ArraySpritePlant", "a plant needs at least one stage");
        for (const eng::Sprite* s : self.ArraySpritePlant)
            if (!s) k.problem("ArraySpritePlant", "every stage needs its sprite");
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

int Plant::iIndex() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record ? record->R1_PLANT_STATUS_INDEX : 0;
}

void Plant::iIndex(int value) {
    if (TheDataManager::ThePlayerData* record = Record()) record->R1_PLANT_STATUS_INDEX = value;
}

void Plant::ShowStage() {
    eng::SpriteRenderer* renderer = sprPlant.get();
    if (!renderer || ArraySpritePlant.empty()) return;
    // A damaged save may name a stage the plant does not have: show the nearest one.
    renderer->sprite = ArraySpritePlant[static_cast<size_t>(std::clamp(iIndex(), 0, lastStage()))];
}

void Plant::Init() {
    if (strID.empty()) TheDataManager::DebugLog(gameObject()->name);
    ShowStage();
    // Hidden until the plant is grown. A plant grown in an earlier game shows it again: a game left
    // between the growing touch and taking the item could not be finished otherwise (a pick-up
    // already taken removes itself).
    if (eng::GameObject* hidden = thisHidingObject.get()) hidden->SetActive(iIndex() >= lastStage());
}

void Plant::TouchMe() {
    if (iIndex() < lastStage()) {
        iIndex(std::max(iIndex(), -1) + 1);
        ShowStage();
        PlayTouchingSound();
        if (iIndex() == lastStage())
            if (eng::GameObject* hidden = thisHidingObject.get()) hidden->SetActive(true);
    }
    PlayTouchingSound();
}
