#include "game/hints/HintData.h"

#include <algorithm>

#include "engine/checks.h"
#include "game/data/TheDataManager.h"
#include "game/hints/TheHintManager.h"
#include "game/inventory/CollectedItem.h"

HH_RECORD(HintData) {
    c.field("strID", &HintData::strID, eng::Required);
    c.field("eKindOfHint", &HintData::eKindOfHint);
    c.field("sprHint", &HintData::sprHint, eng::Required);
    c.field("thisCollectionItem", &HintData::thisCollectionItem);
}

bool HintData::isContaint(const std::string& id) const {
    return std::any_of(thisCollectionItem.begin(), thisCollectionItem.end(),
                       [&id](const eng::Ref<CollectedItem>& item) { return item && item->strId == id; });
}

bool HintData::IS_SHOWED() const {
    const TheHintManager* hints = TheHintManager::GetInstance();
    return hints && hints->IsShown(this);
}

void HintData::IS_SHOWED(bool value) const {
    TheDataManager* data = TheDataManager::GetInstance();
    TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
    TheHintManager* hints = TheHintManager::GetInstance();
    if (record) {
        std::vector<std::string>& ids = record->LIST_HINT_SHOWS;
        const auto at = std::find(ids.begin(), ids.end(), strID);
        if (value && at == ids.end()) ids.push_back(strID);
        if (!value && at != ids.end()) ids.erase(at);
    }
    if (hints) {
        std::vector<const HintData*>& shown = hints->LIST_SHOWED_HINT;
        const auto at = std::find(shown.begin(), shown.end(), this);
        if (value && at == shown.end()) shown.push_back(this);
        if (!value && at != shown.end()) shown.erase(at);
    }
}
