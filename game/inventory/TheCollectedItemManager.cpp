#include "game/inventory/TheCollectedItemManager.h"

#include <algorithm>
#include <unordered_set>

#include "engine/checks.h"
#include "engine/engine.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"

HH_RECORD_NAMED(CollectedItemCatalogue, "TheGeneric<CollectedItem>") {
    c.field("_list", &CollectedItemCatalogue::_list);
}

HH_COMPONENT(TheCollectedItemManager) {
    c.field("thisGameCollectedItemManager", &TheCollectedItemManager::thisGameCollectedItemManager);
    c.check([](const TheCollectedItemManager& self, eng::Checks& k) {
        const auto& list = self.thisGameCollectedItemManager.MAIN_LIST();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = "thisGameCollectedItemManager/_list/" + std::to_string(i);
            const CollectedItem* item = list[i].get();
            if (!item) {
                k.problem(field, "an empty entry");
                continue;
            }
            k.unique("catalogue item", item->strId, field);
            k.provide("catalogue item", item->strId, eng::Scope::Content);
            k.require("placed pick-up", item->strId, field,
                      "the catalogue item '" + item->strId + "' is placed in no scene", eng::Scope::Content);
        }
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

void TraceItem(const char* action, const std::string& id) {
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("item", {{"action", action}, {"id", id}});
}

}  // namespace

// ---- the id lists ----

void TheCollectedItemManager::PlayerCollectedItem::AddItem(std::string id) {
    TheGeneric::AddItem(std::move(id));
    TheEventManager::PostEvent_OnChangedPlayerCollectionItemList();
}

void TheCollectedItemManager::PlayerCollectedItem::RemoveItem(std::string id) {
    TheGeneric::RemoveItem(std::move(id));
    TheEventManager::PostEvent_OnChangedPlayerCollectionItemList();
}

CollectedItem* TheCollectedItemManager::PlayerCollectedItem::Get(const std::string& id) const {
    if (!isContain(id)) return nullptr;
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    return inventory ? inventory->GetCollectItemData(id) : nullptr;
}

bool TheCollectedItemManager::PlayerCollectedItem::isContain(const std::string& id) const {
    return !_list.empty() && isContains(id);
}

bool TheCollectedItemManager::PlayerCollectedItem::isContain(const std::vector<std::string>& ids) const {
    return std::all_of(ids.begin(), ids.end(), [this](const std::string& id) { return isContains(id); });
}

// ---- the manager ----

void TheCollectedItemManager::CURRENT_ITEM_TO_USE(CollectedItem* item) {
    _currentItemToUse = item;
    if (item) TheDataManager::DebugLog(item->strId + "is ready to use!");
}

CollectedItem* TheCollectedItemManager::GetCollectItemData(const std::string& id) const {
    for (const eng::Ref<CollectedItem>& entry : thisGameCollectedItemManager.MAIN_LIST())
        if (CollectedItem* item = entry.get(); item && item->strId == id) return item;
    return nullptr;
}

void TheCollectedItemManager::OnEnable() {
    // A duplicate met in a later scene takes no part: it is gone at the end of the frame.
    if (!IsRegisteredInstance()) return;
    events_.Add(TheEventManager::OnCollectItem, this, &TheCollectedItemManager::HandleOnCollectItem);
    events_.Add(TheEventManager::OnUsedItem, this, &TheCollectedItemManager::HandleOnUsedItem);
    events_.Add(TheEventManager::OnResetGame, this, &TheCollectedItemManager::HandleOnResetGame);
}

void TheCollectedItemManager::Start() {
    if (!IsRegisteredInstance()) return;
    gameObject()->DontDestroyOnLoad();
    StartSequence(LoadData());
}

eng::Sequence TheCollectedItemManager::LoadData() {
    co_await eng::WaitRealSeconds{0.2f};
    co_await eng::WaitUntil{[] { return Record() != nullptr; }};
    TheDataManager::ThePlayerData* record = Record();
    // The record's lists are the saved truth, in their order; an id a file lists more than once is
    // taken once, in the record too (the lists are sets), so a save listing one item thousands of
    // times neither fills the bar with copies nor makes its rebuild crawl.
    auto takeOnce = [](std::vector<std::string>& saved, std::vector<std::string>& into) {
        std::unordered_set<std::string> seen;
        std::erase_if(saved, [&](const std::string& id) { return !seen.insert(id).second; });
        into.insert(into.end(), saved.begin(), saved.end());
    };
    takeOnce(record->ListPlayerCollectionItemID, thisPlayerCollectedItem._list);
    takeOnce(record->ListPlayerUsedCollectionItemID, thisUsedItem._list);
    TheDataManager::DebugLog("LOAD DATA: done!!!");
}

void TheCollectedItemManager::HandleOnCollectItem(CollectedItem* item) {
    if (!item) return;
    thisPlayerCollectedItem.AddItem(item->strId);
    // The record's lists stay sets like the lists in memory: an id listed twice would come back twice
    // after a reload, and one use would leave the other copy in the bar.
    if (TheDataManager::ThePlayerData* record = Record();
        record && !record->CheckPlayerCollectedItem(item->strId))
        record->AddToListCollectionItem(item->strId);
    TraceItem("collect", item->strId);
}

void TheCollectedItemManager::ForgetUse(const std::string& id) {
    if (thisUsedItem.isContain(id)) thisUsedItem.RemoveItem(id);
    if (TheDataManager::ThePlayerData* record = Record()) record->RemoveFromListUsedItem(id);
}

void TheCollectedItemManager::HandleOnUsedItem(CollectedItem* item) {
    if (!item) return;
    if (!item->isDontDetroyWhenUse) {
        thisPlayerCollectedItem.RemoveItem(item->strId);
        if (TheDataManager::ThePlayerData* record = Record())
            record->RemoveFromListCollectionItem(item->strId);
        thisUsedItem.AddItem(item->strId);
        if (TheDataManager::ThePlayerData* record = Record();
            record && !record->CheckPlayerUsedItem(item->strId))
            record->AddToListUsedItem(item->strId);
    }
    TraceItem("use", item->strId);
    if (CURRENT_ITEM_TO_USE() == item) CURRENT_ITEM_TO_USE(nullptr);
    // Every use ends with nothing shown as selected.
    TheEventManager::PostEvent_OnSelectedItem(nullptr);
}

void TheCollectedItemManager::HandleOnResetGame() {
    thisPlayerCollectedItem = PlayerCollectedItem();
    thisUsedItem = PlayerCollectedItem();
    // A new game starts with nothing in hand: the old game's key must not open the new game's locks,
    // and the bar drops its highlight.
    if (CURRENT_ITEM_TO_USE()) {
        CURRENT_ITEM_TO_USE(nullptr);
        TheEventManager::PostEvent_OnSelectedItem(nullptr);
    }
}
