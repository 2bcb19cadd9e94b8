#pragma once
// A lock made of item slots. Each element accepts one pick-up of the catalogue and may show a picture
// of it in place once used (a key in the keyhole). The lock is complete when every accepted item has
// been used; its progress is read from the inventory's used list, never stored apart.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"

class CollectedItem;

class ItemElementManager : public eng::Component {
  public:
    struct Element {
        // The picture of the item in place; may be empty.
        eng::Ref<eng::GameObject> objSpriteElement;
        // The catalogue entry of the item this element accepts.
        eng::Ref<CollectedItem> thisCollectionItem;

        bool isUsed() const;
        bool isCorrectCollectionItem(const CollectedItem* item) const;
        void SetUsed(CollectedItem* item);
        // Shows the picture exactly when the item has been used here.
        void Start();
    };

    std::vector<Element> ListElement;

    // Offers an item: the first element that accepts it uses it. A wrong item changes nothing.
    void SetUse(CollectedItem* item);
    // Every element used; true for an empty list.
    bool isComplete() const;
    bool isContain(const CollectedItem* item) const;

  protected:
    void Start() override;
};

HH_INLINE_RECORD(ItemElementManager::Element)
