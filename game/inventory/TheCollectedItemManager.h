#pragma once
// The inventory: the ids the player holds (in the order taken, the order of the bar), the ids used
// up, and the item selected in the bar. Persistent; the lists are mirrored in the player record, so
// a reloaded game knows which pick-ups were taken and which were used.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "game/core/MySingleton.h"
#include "game/core/TheEventManager.h"
#include "game/core/TheGeneric.h"
#include "game/inventory/CollectedItem.h"

// The catalogue: one template of every pick-up of the game.
using CollectedItemCatalogue = TheGeneric<eng::Ref<CollectedItem>>;

class TheCollectedItemManager : public MySingleton<TheCollectedItemManager> {
  public:
    // A list of ids that behaves as a set and announces every add and remove.
    class PlayerCollectedItem : public TheGeneric<std::string> {
      public:
        using TheGeneric::Get;
        // Posts OnChangedPlayerCollectionItemList, also when the id was already there.
        void AddItem(std::string id) override;
        // Posts OnChangedPlayerCollectionItemList, also when the id was absent.
        void RemoveItem(std::string id) override;
        // The catalogue entry of an id of this list; nullptr for an id not here or not catalogued.
        CollectedItem* Get(const std::string& id) const;
        bool isContain(const std::string& id) const;
        // Every given id is here; true for an empty given list.
        bool isContain(const std::vector<std::string>& ids) const;
    };

    CollectedItemCatalogue thisGameCollectedItemManager;
    PlayerCollectedItem thisPlayerCollectedItem;
    PlayerCollectedItem thisUsedItem;

    CollectedItem* CURRENT_ITEM_TO_USE() const { return _currentItemToUse.get(); }
    void CURRENT_ITEM_TO_USE(CollectedItem* item);
    // The first catalogue entry that exists and carries this id, or nullptr.
    CollectedItem* GetCollectItemData(const std::string& id) const;

    // The selected item of the inventory, or nullptr when there is no inventory.
    static CollectedItem* SelectedItem() {
        const TheCollectedItemManager* inventory = GetInstance();
        return inventory ? inventory->CURRENT_ITEM_TO_USE() : nullptr;
    }

    // The item is no longer used up: out of the used list and the record's.
    void ForgetUse(const std::string& id);

    void HandleOnCollectItem(CollectedItem* item);
    void HandleOnUsedItem(CollectedItem* item);
    void HandleOnResetGame();

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    eng::Sequence LoadData();

    eng::Ref<CollectedItem> _currentItemToUse;
    EventSubscriptions events_{this};
};

HH_INLINE_RECORD(CollectedItemCatalogue)
