#pragma once
// One slot of the inventory bar: a screen button whose frame is tinted while its item is selected,
// with the item's icon inside. Touching it selects its item, or deselects it when already selected.
#include "engine/object.h"
#include "engine/ui.h"
#include "game/core/TheEventManager.h"

class CollectedItem;

class PlayerCollectedItemUI : public eng::Component {
  public:
    eng::Ref<eng::GameObject> objTrack;
    // The text of the first child; always empty.
    eng::Ref<eng::Text> txtNumber;
    // The image of the second child: the item's icon.
    eng::Ref<eng::Image> imaIcon;
    eng::Ref<eng::Button> buThis;
    // The button's own image, the frame.
    eng::Ref<eng::Image> imaThis;
    // The slot's place in the bar, from 0.
    int iIndex = 0;
    // Where the bar puts this slot (canvas units in the bar's container). The bar lays its slots out
    // itself, so this is the frame's rest position.
    eng::Vec2 vCell;

    static constexpr eng::Color kSelectedTint{0.5f, 0.5f, 0.5f, 1};
    // The first slots stay on screen as empty frames.
    static constexpr int kAlwaysShown = 3;

    CollectedItem* DATA() const { return _data.get(); }
    void DATA(CollectedItem* value);

    // Takes the current selection's tint.
    void Init();
    void ClickMe();
    void Active(bool act);
    // While the bar rebuilds, an emptied slot past the first three is hidden only if it is still empty
    // when the rebuild ends: a slot refilled at once is never switched off and on again (each switch
    // re-subscribes it to the item events).
    void HoldHiding(bool hold);
    // Puts the frame back at its rest position in the bar.
    void UpdatePoision();
    void HandleOnSellectedItem(CollectedItem* item);
    void HandleOnUsedItem(CollectedItem* item);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    // Finds the slot's parts (once; a slot filled before its creation hook finds them then).
    void Bind();

    eng::Ref<CollectedItem> _data;
    bool bound_ = false;
    bool holdHiding_ = false;
    bool hidePending_ = false;
    int listener_ = 0;
    EventSubscriptions events_{this};
};
