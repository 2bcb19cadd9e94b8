#pragma once
// A pick-up lying in a room: touching it takes it into the inventory and removes it from the room.
// The catalogue of the inventory manager holds one template of every pick-up (a prefab that is never
// destroyed); locks and the inventory bar refer to those templates.
#include <string>

#include "engine/assets.h"
#include "engine/input.h"
#include "engine/object.h"

class CollectedItem : public eng::Component {
  public:
    // Shown in the info text when the item is taken or selected.
    std::string strName = "item_name";
    // By convention the name of the pick-up's scene object: room number, underscore, item word.
    std::string strId;
    const eng::Sprite* sprIcon = nullptr;
    // Reusable: stays in the inventory after a use and is never recorded as used.
    bool isDontDetroyWhenUse = false;
    const eng::AudioClip* auCollectingItem = nullptr;
    const eng::AudioClip* auUsingItem = nullptr;
    // Its own scene object, taken when created.
    eng::Ref<eng::GameObject> thisGameobject;

    const std::string& strNAME() const { return strName; }
    const std::string& ID() const { return strId; }
    const eng::Sprite* sprICON() const { return sprIcon; }
    bool DONT_DETROY_WHEN_USE() const { return isDontDetroyWhenUse; }
    // The id is in the inventory manager's held list / used list.
    bool isCollected() const;
    bool isUsed() const;

    // Takes the item: sound, inventory, info text, and the pick-up leaves the room.
    virtual void TouchMe();
    // Adds the item to the inventory and leaves the pick-up where it is.
    void CollectItem();
    // Called by the object that accepted the item: its use sound, then OnUsedItem.
    void UseItem();
    // Back in the hand from where it was used (a holder, a pan): no longer used up, in memory and
    // in the record, then into the inventory, so the bar's item counts as unspent and stays so
    // after a reload.
    void TakeBack();
    // Authoring aid: the id from the object's name, the icon from the sprite it displays.
    void UpdateId();

    void OnPointerUp(const eng::PointerEvent&) override { TouchMe(); }

  protected:
    void Awake() override;
};
