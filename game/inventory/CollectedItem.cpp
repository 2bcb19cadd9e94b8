/*
 * Turns a touch on a pick-up into inventory changes. The component edits no list on the collect
 * and use paths: it posts events carrying itself, and TheCollectedItemManager's handlers update
 * the lists in memory and the player record by strId. Those lists in turn decide in Awake whether
 * a pick-up stays in its room.
 */
#include "game/inventory/CollectedItem.h"

#include "engine/checks.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "game/core/TheEventManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(CollectedItem) {
    c.field("strName", &CollectedItem::strName);
    c.field("strId", &CollectedItem::strId, eng::Required);
    c.field("sprIcon", &CollectedItem::sprIcon);
    c.field("isDontDetroyWhenUse", &CollectedItem::isDontDetroyWhenUse);
    c.field("auCollectingItem", &CollectedItem::auCollectingItem);
    c.field("auUsingItem", &CollectedItem::auUsingItem);
    c.op("TouchMe", &CollectedItem::TouchMe);
    c.op("CollectItem", &CollectedItem::CollectItem);
    c.op("UpdateId", &CollectedItem::UpdateId);
    // Runs on pick-ups placed in a scene; the catalogue's templates are in none.
    c.check([](const CollectedItem& self, eng::Checks& k) {
        // An empty id is not registered as placed, but still goes through the catalogue
        // requirement below.
        if (!self.strId.empty()) {
            k.unique("placed pick-up", self.strId, "strId", eng::Scope::Content);
            k.provide("placed pick-up", self.strId, eng::Scope::Content);
        }
        k.require("catalogue item", self.strId, "strId",
                  "the pick-up '" + self.strId + "' is not in the item catalogue", eng::Scope::Content);
    });
}

bool CollectedItem::isCollected() const {
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    // Without an inventory manager the item counts as not collected.
    return inventory && inventory->thisPlayerCollectedItem.isContain(strId);
}

bool CollectedItem::isUsed() const {
    const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    return inventory && inventory->thisUsedItem.isContain(strId);
}

void CollectedItem::Awake() {
    // The test below reads the lists in memory, not the record, so it sees saved pick-ups only
    // after the manager's LoadData has filled them.
    thisGameobject = gameObject();
    // Taken and used pick-ups never come back in a reloaded game.
    if (isCollected() || isUsed()) eng::Destroy(gameObject());
}

void CollectedItem::TouchMe() {
    feedback::PlaySound(feedback::SOUND::get_item);
    TheEventManager::PostEvent_OnCollectItem(this);
    feedback::ShowTextInfo(strName);
    feedback::PlayClip(auCollectingItem);
    // Only a pick-up placed in a room has taken its object; a catalogue template is never removed.
    if (eng::GameObject* own = thisGameobject.get()) eng::Destroy(own);
}

void CollectedItem::CollectItem() {
    TheEventManager::PostEvent_OnCollectItem(this);
}

void CollectedItem::TakeBack() {
    if (TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance())
        inventory->ForgetUse(strId);
    // Collecting only adds to the held list; without ForgetUse first, the id would stand in both
    // lists.
    CollectItem();
}

void CollectedItem::UseItem() {
    feedback::PlayClip(auUsingItem);
    // The manager's handler moves the id from held to used unless the item is reusable, and clears
    // CURRENT_ITEM_TO_USE only if it is this same object.
    TheEventManager::PostEvent_OnUsedItem(this);
}

void CollectedItem::UpdateId() {
    if (!gameObject()) return;
    strId = gameObject()->name;
    // With no SpriteRenderer the previous icon stays, although the id has already changed.
    if (const eng::SpriteRenderer* shown = gameObject()->GetComponent<eng::SpriteRenderer>())
        sprIcon = shown->sprite;
}
