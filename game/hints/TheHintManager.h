#pragma once
// The persistent hint manager: chooses the next hint to sell from three ordered lists (where to find
// an item, any other step in a fixed order, where to use an item held), remembers the hints bought
// (their ids in the player record, the hints themselves in LIST_SHOWED_HINT) so each is paid for
// once, and pages through the bought ones. The hint popup is its one caller.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "game/core/MySingleton.h"
#include "game/hints/HintData.h"
#include "game/inventory/TheCollectedItemManager.h"

class TheHintManager : public MySingleton<TheHintManager> {
  public:
    using KIND_OF_HINT = ::KIND_OF_HINT;

    // The preference that keeps the position last paged to (not part of the save).
    static constexpr const char* kShowedHintIndexKey = "ShowedHintIndex";

    std::vector<const HintData*> LIST_FINDING_ITEM;
    std::vector<const HintData*> LIST_FINDING_HINT;
    std::vector<const HintData*> LIST_USING_ITEM;
    // The hints bought, in the order bought; rebuilt from the record a second after start.
    std::vector<const HintData*> LIST_SHOWED_HINT;

    // The inventory's own lists, taken once before the first frame (so later pick-ups are seen).
    const CollectedItemCatalogue* _listAllCollectedItem = nullptr;
    const TheCollectedItemManager::PlayerCollectedItem* _listPlayerCollectedItem = nullptr;

    // The next hint to sell, or none; changes nothing.
    const HintData* GetNewHint() const;
    // Page through the bought hints, wrapping at both ends; none while nothing is bought.
    const HintData* GetNextShowedHint();
    const HintData* GetPreviuosShowedHint();

    static int iCURRENT_SHOWED_HINT_INDEX();
    // Stores the index and flushes the preferences at once.
    static void iCURRENT_SHOWED_HINT_INDEX(int value);

    // Appends, for each id of the record's LIST_HINT_SHOWS in order, every hint of the three lists
    // with that id (finding, using, then other hints).
    void UpdateShowedHintList();

    // By identity of the record, not by id.
    bool IsShown(const HintData* hint) const;

  protected:
    void Awake() override;
    void Start() override;
};
