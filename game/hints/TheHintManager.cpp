#include "game/hints/TheHintManager.h"

#include <algorithm>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/inventory/CollectedItem.h"

namespace {

// A list of the manager: every entry set, drawn, about items the game has, and of the list's kind
// (a hint in the wrong list would be sold at the wrong moment).
void CheckList(const std::vector<const HintData*>& list, const char* name, KIND_OF_HINT kind,
               eng::Checks& k) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = std::string(name) + "/" + std::to_string(i);
        const HintData* hint = list[i];
        if (!hint) {
            k.problem(field, "an empty entry");
            continue;
        }
        k.unique("hint", hint->strID, field);
        if (hint->strID.empty()) k.problem(field, "a hint without an id cannot be remembered");
        if (hint->eKindOfHint != kind)
            k.problem(field, "the hint '" + hint->strID + "' is of another kind than its list");
        if (!hint->sprHint) k.problem(field, "the hint '" + hint->strID + "' has no picture");
        if (kind != KIND_OF_HINT::finding_hint && hint->thisCollectionItem.empty())
            k.problem(field, "the hint '" + hint->strID + "' is about no item, so it is never offered");
        for (size_t j = 0; j < hint->thisCollectionItem.size(); ++j) {
            const CollectedItem* item = hint->thisCollectionItem[j].get();
            if (!item) {
                k.problem(field, "the hint '" + hint->strID + "' has an empty item entry");
                continue;
            }
            // Judged across scenes: a loaded scene would write the reason only to drop it.
            if (k.judgesContent())
                k.require(
                    "catalogue item", item->strId, field,
                    "the hint '" + hint->strID + "' is about '" + item->strId + "', which is in no catalogue",
                    eng::Scope::Content);
        }
    }
}

}  // namespace

HH_COMPONENT(TheHintManager) {
    c.field("LIST_FINDING_ITEM", &TheHintManager::LIST_FINDING_ITEM);
    c.field("LIST_FINDING_HINT", &TheHintManager::LIST_FINDING_HINT);
    c.field("LIST_USING_ITEM", &TheHintManager::LIST_USING_ITEM);
    c.op("UpdateShowedHintList", &TheHintManager::UpdateShowedHintList);
    c.check([](const TheHintManager& self, eng::Checks& k) {
        CheckList(self.LIST_FINDING_ITEM, "LIST_FINDING_ITEM", KIND_OF_HINT::finding_item, k);
        CheckList(self.LIST_FINDING_HINT, "LIST_FINDING_HINT", KIND_OF_HINT::finding_hint, k);
        CheckList(self.LIST_USING_ITEM, "LIST_USING_ITEM", KIND_OF_HINT::using_item, k);
    });
}

void TheHintManager::Awake() {
    if (!RegisterSingleton()) return;
    gameObject()->DontDestroyOnLoad();
}

void TheHintManager::Start() {
    if (!IsRegisteredInstance()) return;
    if (TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance()) {
        _listAllCollectedItem = &inventory->thisGameCollectedItemManager;
        _listPlayerCollectedItem = &inventory->thisPlayerCollectedItem;
    }
    Invoke("UpdateShowedHintList", 1.0f, [this] { UpdateShowedHintList(); });
}

bool TheHintManager::IsShown(const HintData* hint) const {
    return std::find(LIST_SHOWED_HINT.begin(), LIST_SHOWED_HINT.end(), hint) != LIST_SHOWED_HINT.end();
}

const HintData* TheHintManager::GetNewHint() const {
    if (_listAllCollectedItem) {
        for (const HintData* hint : LIST_FINDING_ITEM) {
            if (!hint || IsShown(hint)) continue;
            for (const eng::Ref<CollectedItem>& entry : _listAllCollectedItem->MAIN_LIST())
                if (const CollectedItem* item = entry.get(); item && hint->isContaint(item->strId))
                    return hint;
        }
    }
    for (const HintData* hint : LIST_FINDING_HINT)
        if (hint && !IsShown(hint)) return hint;
    if (!_listPlayerCollectedItem) return nullptr;
    for (const std::string& id : _listPlayerCollectedItem->MAIN_LIST())
        for (const HintData* hint : LIST_USING_ITEM)
            if (hint && !IsShown(hint) && hint->isContaint(id)) return hint;
    return nullptr;
}

const HintData* TheHintManager::GetNextShowedHint() {
    if (LIST_SHOWED_HINT.empty()) return nullptr;
    const int count = static_cast<int>(LIST_SHOWED_HINT.size());
    int index = iCURRENT_SHOWED_HINT_INDEX() + 1;
    // A stored index below the list (a hand-edited preference) starts again from the first hint.
    if (index >= count || index < 0) index = 0;
    iCURRENT_SHOWED_HINT_INDEX(index);
    return LIST_SHOWED_HINT[static_cast<size_t>(index)];
}

const HintData* TheHintManager::GetPreviuosShowedHint() {
    if (LIST_SHOWED_HINT.empty()) return nullptr;
    const int count = static_cast<int>(LIST_SHOWED_HINT.size());
    int index = iCURRENT_SHOWED_HINT_INDEX() - 1;
    if (index < 0 || index >= count) index = count - 1;
    iCURRENT_SHOWED_HINT_INDEX(index);
    return LIST_SHOWED_HINT[static_cast<size_t>(index)];
}

int TheHintManager::iCURRENT_SHOWED_HINT_INDEX() {
    return eng::PlayerPrefs().GetInt(kShowedHintIndexKey, 0);
}

void TheHintManager::iCURRENT_SHOWED_HINT_INDEX(int value) {
    eng::PlayerPrefs().SetInt(kShowedHintIndexKey, value);
    eng::PlayerPrefs().Save();
}

void TheHintManager::UpdateShowedHintList() {
    TheDataManager* data = TheDataManager::GetInstance();
    const TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
    if (!record) return;
    for (const std::string& id : record->LIST_HINT_SHOWS)
        for (const std::vector<const HintData*>* list :
             {&LIST_FINDING_ITEM, &LIST_USING_ITEM, &LIST_FINDING_HINT})
            for (const HintData* hint : *list)
                if (hint && hint->strID == id) LIST_SHOWED_HINT.push_back(hint);
}
