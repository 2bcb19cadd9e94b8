#pragma once
// One hint the game sells: an editor record (content/records/NAME.json, type "HintData") with the
// picture that gives it and the pick-ups it is about. Which of the hint manager's lists it sits in
// decides when it is offered; its kind only tells the designer what it is.
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/registry.h"

class CollectedItem;

HH_NAMED_ENUM_AT_NAMESPACE(KIND_OF_HINT, finding_item = 0, using_item = 1, finding_hint = 2)

struct HintData {
    std::string strID;
    KIND_OF_HINT eKindOfHint = KIND_OF_HINT::finding_item;
    const eng::Sprite* sprHint = nullptr;
    // Templates of the catalogue's pick-ups, compared by their id.
    std::vector<eng::Ref<CollectedItem>> thisCollectionItem;

    KIND_OF_HINT eKIND_OF_HINT() const { return eKindOfHint; }
    const eng::Sprite* sprHINT() const { return sprHint; }
    const std::vector<eng::Ref<CollectedItem>>& DATA() const { return thisCollectionItem; }

    // Some item of the hint is set and carries this id.
    bool isContaint(const std::string& id) const;

    // Whether the hint manager has it among the hints shown. Writing true records the id in the
    // player record and the hint in the shown list, each once; false takes both out. Nothing is
    // saved here: the buyer saves.
    bool IS_SHOWED() const;
    void IS_SHOWED(bool value) const;
};
