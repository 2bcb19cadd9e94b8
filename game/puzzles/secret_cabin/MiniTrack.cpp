/*
 * Keeps one place of the scale consistent: the animal held, its pictures, its weight and its entry
 * in the record. Every change goes through DATA(v), which looks up the animal's row in the scale's
 * weight table and derives the rest from it. Awake sends the recorded animal down the same path.
 * The scale sums iWeight, so setting thisCollectedItem directly would leave the weight and the
 * record behind.
 */
#include "game/puzzles/secret_cabin/MiniTrack.h"

#include <string>
#include <vector>

#include "engine/checks.h"
#include "game/data/TheDataManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/secret_cabin/SecrectCabinetPuzzle.h"

HH_COMPONENT(MiniTrack) {
    c.field("iIndex", &MiniTrack::iIndex, eng::Required);
    c.field("thisSecrectCabinetPuzzle", &MiniTrack::thisSecrectCabinetPuzzle, eng::Required);
    c.field("thisIcon", &MiniTrack::thisIcon, eng::Required);
    c.field("thisIconAtRoot", &MiniTrack::thisIconAtRoot);
    c.field("thisValue", &MiniTrack::thisValue, eng::Required);
    c.check([](const MiniTrack& self, eng::Checks& k) {
        if (self.iIndex < 0 ||
            static_cast<size_t>(self.iIndex) >= TheDataManager::ThePlayerData::kScalePlaces)
            k.problem("iIndex", "the record keeps the scale's places 0 to " +
                                    std::to_string(TheDataManager::ThePlayerData::kScalePlaces - 1));
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

// The renderer is switched off when there is no sprite, and a display that is not set is passed
// over, as thisIconAtRoot may be.
void Show(eng::SpriteRenderer* display, const eng::Sprite* sprite) {
    if (!display) return;
    display->sprite = sprite;
    display->setEnabled(sprite != nullptr);
}

}  // namespace

void MiniTrack::Awake() {
    const TheDataManager::ThePlayerData* record = Record();
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    CollectedItem* saved = nullptr;
    if (record && inventory)
        saved = inventory->GetCollectItemData(
            TheDataManager::ThePlayerData::IdAt(record->R2_MINI_TRACK_ANIMAL_ID, iIndex));
    // This also writes the entry back, so a recorded animal that no longer has a row in the weight
    // table is dropped from the record here.
    DATA(saved);
}

void MiniTrack::DATA(CollectedItem* v) {
    const SecrectCabinetPuzzle* scale = thisSecrectCabinetPuzzle.get();
    const SecrectCabinetPuzzle::ConfigAnimalWeigh* row = scale ? scale->GetWeight(v) : nullptr;
    // From here on an item without a row is treated exactly like none, which keeps icon, weight
    // and record in agreement.
    if (!row) v = nullptr;
    thisCollectedItem = v;
    Show(thisIcon.get(), v ? v->sprIcon : nullptr);
    Show(thisIconAtRoot.get(), v ? v->sprIcon : nullptr);
    Show(thisValue.get(), row ? row->sprWeight : nullptr);
    iWeight = row ? row->iWEIGHT() : 0;
    // A save from before the scale kept its places has no list: it gets one now, rather than the
    // place forgetting what stands on it.
    if (TheDataManager::ThePlayerData* record = Record())
        TheDataManager::ThePlayerData::SetIdAt(record->R2_MINI_TRACK_ANIMAL_ID,
                                               TheDataManager::ThePlayerData::kScalePlaces, iIndex,
                                               v ? v->strId : std::string());
}
