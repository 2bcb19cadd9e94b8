#include "game/puzzles/evil_gate/ShellRedCandle.h"

#include <vector>

#include "engine/checks.h"
#include "engine/registry.h"
#include "game/data/TheDataManager.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(ShellRedCandle) {
    c.field("iIndex", &ShellRedCandle::iIndex);
    c.field("objCandle", &ShellRedCandle::objCandle, eng::Required);
    c.check([](const ShellRedCandle& self, eng::Checks& k) {
        if (self.iIndex < 0 ||
            static_cast<size_t>(self.iIndex) >= TheDataManager::ThePlayerData::kGateHolders)
            k.problem("iIndex", "the record keeps four gate holders, 0 to 3");
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

std::string ShellRedCandle::strCandleId() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record ? TheDataManager::ThePlayerData::IdAt(record->EVILGATE_SHELL_RED_CANDLE_ID, iIndex)
                  : std::string();
}

void ShellRedCandle::strCandleId(const std::string& id) {
    TheDataManager::ThePlayerData* record = Record();
    // A record that never had the holders gets their four entries with the first candle.
    if (record)
        TheDataManager::ThePlayerData::SetIdAt(record->EVILGATE_SHELL_RED_CANDLE_ID,
                                               TheDataManager::ThePlayerData::kGateHolders, iIndex, id);
}

void ShellRedCandle::RED_CANDLE(CollectedItem* v) {
    if (v) {
        if (eng::GameObject* candle = objCandle.get()) candle->SetActive(true);
        strCandleId(v->strId);
        v->UseItem();
    } else {
        if (eng::GameObject* candle = objCandle.get()) candle->SetActive(false);
        strCandleId("");
        // The candle goes back into the inventory, no longer used up.
        if (CollectedItem* old = thisCandle.get()) old->TakeBack();
    }
    thisCandle = v;
}

void ShellRedCandle::Start() {
    // A restored candle is used again: it sounds as it is set back, and stays out of the bar.
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    const std::string id = strCandleId();
    RED_CANDLE(inventory && !id.empty() ? inventory->GetCollectItemData(id) : nullptr);
}
