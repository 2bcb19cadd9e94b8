/*
 * Matches offered items to the lock's elements and derives the lock's progress from the items
 * themselves. SetUse finds the element and hands over to SetUsed, which uses the item and shows
 * its picture; isComplete then asks each accepted item whether it is used. No separate count is
 * kept, so Start can rebuild the pictures from the same answer.
 */
#include "game/rooms/ItemElementManager.h"

#include "engine/checks.h"
#include "game/inventory/CollectedItem.h"

HH_RECORD_NAMED(ItemElementManager::Element, "ItemElementManager.Element") {
    c.field("objSpriteElement", &ItemElementManager::Element::objSpriteElement);
    c.field("thisCollectionItem", &ItemElementManager::Element::thisCollectionItem, eng::Required);
}

HH_COMPONENT(ItemElementManager) {
    c.field("ListElement", &ItemElementManager::ListElement);
    c.check([](const ItemElementManager& self, eng::Checks& k) {
        for (size_t i = 0; i < self.ListElement.size(); ++i) {
            const std::string field = "ListElement/" + std::to_string(i) + "/thisCollectionItem";
            const CollectedItem* item = self.ListElement[i].thisCollectionItem.get();
            if (!item)
                k.problem(field, "the lock's element accepts no item");
            else
                k.require("catalogue item", item->strId, field,
                          "the lock accepts '" + item->strId + "', which is not in the item catalogue",
                          eng::Scope::Content);
        }
    });
}

bool ItemElementManager::Element::isUsed() const {
    const CollectedItem* accepted = thisCollectionItem.get();
    return accepted && accepted->isUsed();
}

// Compares ids, not pointers, so the offered item and the catalogue entry may be different
// objects. A null on either side is no match.
bool ItemElementManager::Element::isCorrectCollectionItem(const CollectedItem* item) const {
    const CollectedItem* accepted = thisCollectionItem.get();
    return item && accepted && item->strId == accepted->strId;
}

void ItemElementManager::Element::SetUsed(CollectedItem* item) {
    if (!isCorrectCollectionItem(item)) return;
    item->UseItem();
    // Shown here because Start has already set the pictures and does not run again for this
    // change.
    if (eng::GameObject* picture = objSpriteElement.get()) picture->SetActive(true);
}

void ItemElementManager::Element::Start() {
    if (eng::GameObject* picture = objSpriteElement.get()) picture->SetActive(isUsed());
}

void ItemElementManager::Start() {
    for (Element& e : ListElement) e.Start();
}

void ItemElementManager::SetUse(CollectedItem* item) {
    if (ListElement.empty() || !item) return;
    // Elements already used are not skipped: two elements of one id always give it to the first.
    for (Element& e : ListElement) {
        if (e.isCorrectCollectionItem(item)) {
            e.SetUsed(item);
            return;
        }
    }
}

// With two elements and one item used, the loop stops at the unused one and answers false.
bool ItemElementManager::isComplete() const {
    for (const Element& e : ListElement)
        if (!e.isUsed()) return false;
    return true;
}

// Ignores whether the element is already used, so an item fitted earlier still counts as
// contained.
bool ItemElementManager::isContain(const CollectedItem* item) const {
    for (const Element& e : ListElement)
        if (e.isCorrectCollectionItem(item)) return true;
    return false;
}
