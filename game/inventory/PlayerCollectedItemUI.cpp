/*
 * Fills an inventory slot with an item, turns a touch into a change of the inventory's selection,
 * and tints the frame from the events that follow. ClickMe does not tint anything itself: it
 * stores the new selection and posts OnSelectedItem, and the handler compares the announced item
 * with the slot's own. DATA can run before Awake, so both go through Bind to find the slot's
 * parts.
 */
#include "game/inventory/PlayerCollectedItemUI.h"

#include "engine/registry.h"
#include "game/core/TheEventManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"

HH_COMPONENT(PlayerCollectedItemUI) {
    c.op("ClickMe", &PlayerCollectedItemUI::ClickMe);
    c.op("Init", &PlayerCollectedItemUI::Init);
}

namespace {
// The one pick-up that is not used on anything: its slot opens the book.
const char* const kMainBookId = "r6_mainbook";
}  // namespace

void PlayerCollectedItemUI::Bind() {
    // Binding twice would add a second click listener, and one touch would then select the item
    // and deselect it again at once.
    if (bound_) return;
    bound_ = true;
    eng::GameObject* own = gameObject();
    objTrack = own;
    buThis = own->GetComponent<eng::Button>();
    if (eng::Button* button = buThis.get()) listener_ = button->AddListener([this] { ClickMe(); });
    if (eng::GameObject* first = own->child(0)) txtNumber = first->GetComponent<eng::Text>();
    if (eng::GameObject* second = own->child(1)) imaIcon = second->GetComponent<eng::Image>();
    imaThis = own->GetComponent<eng::Image>();
}

void PlayerCollectedItemUI::Awake() {
    Bind();
    Invoke("Init", 0.05f, [this] { Init(); });
}

void PlayerCollectedItemUI::OnEnable() {
    events_.Add(TheEventManager::OnSelectedItem, this, &PlayerCollectedItemUI::HandleOnSellectedItem);
    events_.Add(TheEventManager::OnUsedItem, this, &PlayerCollectedItemUI::HandleOnUsedItem);
}

void PlayerCollectedItemUI::DATA(CollectedItem* value) {
    Bind();
    _data = value;
    if (eng::Text* number = txtNumber.get()) number->text.clear();
    if (!value) {
        if (eng::Image* icon = imaIcon.get()) icon->color = eng::Color::clear();
        // With kAlwaysShown at 3, slots 0 to 2 stay as empty frames and slot 3 is the first that
        // can be hidden.
        if (iIndex >= kAlwaysShown) {
            if (holdHiding_)
                hidePending_ = true;
            else
                Active(false);
        }
        return;
    }
    Active(true);
    if (eng::Image* icon = imaIcon.get()) {
        icon->color = eng::Color::white();
        icon->sprite = value->sprIcon;
    }
}

void PlayerCollectedItemUI::Init() {
    HandleOnSellectedItem(TheCollectedItemManager::SelectedItem());
}

void PlayerCollectedItemUI::ClickMe() {
    CollectedItem* item = _data.get();
    if (!item) return;
    feedback::PlaySound(feedback::SOUND::choose_item);
    // The book returns before the selection code, so touching it leaves the current selection as
    // it was.
    if (item->strId == kMainBookId) {
        feedback::ShowMainBook();
        return;
    }
    TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
    if (!inventory) return;
    if (inventory->CURRENT_ITEM_TO_USE() != item) {
        // The selection is stored before the event goes out, so a handler that reads SelectedItem
        // already gets the new one.
        inventory->CURRENT_ITEM_TO_USE(item);
        TheEventManager::PostEvent_OnSelectedItem(item);
    } else {
        inventory->CURRENT_ITEM_TO_USE(nullptr);
        TheEventManager::PostEvent_OnSelectedItem(nullptr);
    }
}

void PlayerCollectedItemUI::Active(bool act) {
    // A slot refilled during a hold drops its pending hide; otherwise the end of the hold would
    // switch off a slot that has an item.
    if (act) hidePending_ = false;
    if (eng::GameObject* own = objTrack.get()) own->SetActive(act);
}

void PlayerCollectedItemUI::HoldHiding(bool hold) {
    holdHiding_ = hold;
    if (hold || !hidePending_) return;
    hidePending_ = false;
    Active(false);
}

void PlayerCollectedItemUI::UpdatePoision() {
    if (eng::Image* frame = imaThis.get()) frame->gameObject()->setLocalPosition(vCell);
}

void PlayerCollectedItemUI::HandleOnSellectedItem(CollectedItem* item) {
    eng::Image* frame = imaThis.get();
    if (!frame) return;
    // An empty slot holds null too, so without the first test a deselection, announced as null,
    // would tint the empty slots.
    frame->color = item && item == _data.get() ? kSelectedTint : eng::Color::white();
}

void PlayerCollectedItemUI::HandleOnUsedItem(CollectedItem*) {
    if (eng::Image* frame = imaThis.get()) frame->color = eng::Color::white();
}
