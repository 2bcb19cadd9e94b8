/*
 * Runs the gameplay screen: its buttons, info text, cameras and inventory bar. Awake registers the
 * screen as the heads-up display, OnEnable subscribes to the item and room events, and Start wires
 * the buttons, fills the bar and opens the first room. Clicks come together in SetButton, while
 * calls from the room side arrive through HeadsUpDisplay. Item events rebuild the bar from the
 * inventory, which stays the owner of what the player holds. The two nested parts reach the
 * screen, and through it each other, by their owner_ pointer.
 */
#include "game/gameplay/MainCode_Gameplay.h"

#include <cmath>
#include <limits>

#include "engine/checks.h"
#include "engine/engine.h"
#include "engine/script.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/hints/SkipPuzzle.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/InputEffectManager.h"
#include "game/inventory/PlayerCollectedItemUI.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/inventory/TimeLife.h"
#include "game/props/MainBook.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

// Required concerns the data this record is loaded from. The methods still test a reference before
// using its object, so a missing one costs its own feature and not the screen.
HH_RECORD_NAMED(MainCode_Gameplay::UIManager, "MainCode_Gameplay.UIManager") {
    c.field("thisCanvas", &MainCode_Gameplay::UIManager::thisCanvas, eng::Required);
    c.field("objPanel", &MainCode_Gameplay::UIManager::objPanel, eng::Required);
    c.field("buGoToNextRoom", &MainCode_Gameplay::UIManager::buGoToNextRoom, eng::Required);
    c.field("buGoToPreRoom", &MainCode_Gameplay::UIManager::buGoToPreRoom, eng::Required);
    c.field("buBack", &MainCode_Gameplay::UIManager::buBack, eng::Required);
    c.field("buSetting", &MainCode_Gameplay::UIManager::buSetting, eng::Required);
    c.field("buHint", &MainCode_Gameplay::UIManager::buHint, eng::Required);
    c.field("buSkipPuzzle", &MainCode_Gameplay::UIManager::buSkipPuzzle, eng::Required);
    c.field("objTextInfo", &MainCode_Gameplay::UIManager::objTextInfo, eng::Required);
}

HH_RECORD_NAMED(MainCode_Gameplay::CollectItemUI, "MainCode_Gameplay.CollectItemUI") {
    c.field("objTrackSample", &MainCode_Gameplay::CollectItemUI::objTrackSample, eng::Required);
    c.field("tranParent", &MainCode_Gameplay::CollectItemUI::tranParent, eng::Required);
    c.field("LIST_ITEM_UI", &MainCode_Gameplay::CollectItemUI::LIST_ITEM_UI, eng::Required);
    // These last three may be left out. Without a scroll view the bar is not scrolled, and a zero
    // step puts all slots on the origin and leaves the container's size as it is.
    c.field("thisScrollRect", &MainCode_Gameplay::CollectItemUI::thisScrollRect);
    c.field("vSlotOrigin", &MainCode_Gameplay::CollectItemUI::vSlotOrigin);
    c.field("vSlotStep", &MainCode_Gameplay::CollectItemUI::vSlotStep);
}

HH_COMPONENT(MainCode_Gameplay) {
    c.check([](const MainCode_Gameplay&, eng::Checks& k) {
        k.require("room", "room_1", "",
                  "the gameplay screen starts in room_1, and the room list has no room of that value");
    });
    c.field("thisUIManager", &MainCode_Gameplay::thisUIManager, eng::Required);
    c.field("thisCollectItemUI", &MainCode_Gameplay::thisCollectItemUI, eng::Required);
    c.op("SetButton", &MainCode_Gameplay::SetButton);
    c.op("FindCollection", &MainCode_Gameplay::FindCollection);
}

namespace {

// Null both when there is no data manager and when the manager holds no record, so callers need a
// single test.
TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

void SaveHard() {
    if (TheDataManager* data = TheDataManager::GetInstance()) data->SaveHard();
}

void SetButtonActive(const eng::Ref<eng::Button>& button, bool act) {
    if (eng::Button* b = button.get()) b->gameObject()->SetActive(act);
}

}  // namespace

// ---- the screen ----

void MainCode_Gameplay::Awake() {
    // Set before anything can call the nested parts: without an owner, the buttons get no
    // listeners and the bar starts no scroll.
    thisUIManager.owner_ = this;
    thisCollectItemUI.owner_ = this;
    // A further screen stops here. It must not replace the registered display, and the
    // IsRegisteredInstance tests below keep it from subscribing, saving or opening a room.
    if (!RegisterSingleton()) return;
    HeadsUpDisplay::Register(this, lifeToken());
    eng::Time::setTargetFrameRate(60);
    if (TheDataManager::ThePlayerData* record = Record()) {
        // Asked before the count below goes up, so the answer rests on the record as it was before
        // this visit.
        if (record->IS_FIRSTTME()) feedback::ShowPopup(feedback::POP_UP::tutorial, 1.0f);
        // A save may hold the largest count already; it stays there rather than wrapping.
        if (record->iPlayingTime < std::numeric_limits<int>::max()) ++record->iPlayingTime;
    }
}

void MainCode_Gameplay::OnEnable() {
    if (!IsRegisteredInstance()) return;
    events_.Add(TheEventManager::OnCollectItem, this, &MainCode_Gameplay::HandleOnChangedPlayerCollectedList);
    events_.Add(TheEventManager::OnUsedItem, this, &MainCode_Gameplay::HandleOnChangedPlayerCollectedList);
    events_.Add(TheRoomManager::OnLoadedScene, this, &MainCode_Gameplay::HandleOnLoadedScene);
    events_.Add(TheEventManager::OnChangedPlayerCollectionItemList, this,
                &MainCode_Gameplay::HandleOnChangedPlayerCollectionItemList);
    events_.Add(TheEventManager::OnSelectedItem, this, &MainCode_Gameplay::HandleOnSelectedItem);
}

void MainCode_Gameplay::OnDisable() {
    if (!IsRegisteredInstance()) return;
    // Leaving the gameplay scene is a save point.
    SaveHard();
}

// The room comes last, so whatever its activation sets off finds the buttons wired and the bar
// filled.
void MainCode_Gameplay::Start() {
    if (!IsRegisteredInstance()) return;
    thisUIManager.Start();
    thisCollectItemUI.UpdateUI();
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* start = rooms->GetRoom(TheRoomManager::ROOM::room_1)) start->Active(true);
}

void MainCode_Gameplay::Update() {
    if (!eng::Input::GetPointerDown()) return;
    InputEffectManager* effects = InputEffectManager::GetInstance();
    if (!effects) return;
    eng::Canvas* canvas = thisUIManager.thisCanvas.get();
    // The canvas follows the view being shown, so its camera, a close-up's included, is the right
    // one to turn the touch point into a world position. The main camera stands in when the canvas
    // has none.
    eng::Camera* camera = canvas && canvas->renderCamera ? canvas->renderCamera.get() : eng::Camera::main();
    if (!camera) return;
    // The rooms are laid out for a view 3.6 units high; a nearer camera would blow the effect up.
    constexpr float kRoomViewSize = 3.6f;
    // A close-up camera of size 1.8 gives 1.8 / 3.6 = 0.5, so the effect is drawn at half size and
    // looks as large as in a room. A size of zero or less falls back to 1.
    const float scale = camera->orthographicSize > 0 ? camera->orthographicSize / kRoomViewSize : 1;
    effects->SetPos(camera->ScreenToWorldPoint(eng::Input::pointerPosition()), scale);
}

// Finds out which button was pressed by comparing it with the screen's own references. The click
// sound comes first, so it is heard even for a null or unknown button.
void MainCode_Gameplay::SetButton(eng::Button* _bu) {
    feedback::PlaySound(feedback::SOUND::uiClick);
    if (!_bu) return;
    UIManager& ui = thisUIManager;
    TheRoomManager* rooms = TheRoomManager::GetInstance();
    Room* current = rooms ? rooms->CURRENT_ROOM() : nullptr;
    if (_bu == ui.buGoToNextRoom.get() || _bu == ui.buGoToPreRoom.get()) {
        // The record reaches the file before the room changes, also where there is no room to go to.
        SaveHard();
        if (current) {
            if (_bu == ui.buGoToNextRoom.get())
                current->LoadNextRoom();
            else
                current->LoadPreRoom();
        }
        feedback::KeepMusicPlaying();
    } else if (_bu == ui.buBack.get()) {
        // The book is closed before the canvas goes back to the room's camera. The `false` passed
        // below is what shuts the open close-up and brings the room buttons back.
        if (MainBook::isShowing()) MainBook::Show(false);
        ui.UpdateCameraToCanvas(current ? current->thisCamera.get() : nullptr, false);
    } else if (_bu == ui.buSetting.get()) {
        TheDataManager::DebugLog("SETING!");
        feedback::ShowPopup(feedback::POP_UP::setting);
    } else if (_bu == ui.buHint.get()) {
        feedback::ShowPopup(feedback::POP_UP::hint);
    } else if (_bu == ui.buSkipPuzzle.get()) {
        feedback::ShowPopup(feedback::POP_UP::skip_puzzle);
        // The popup is opened first and SkipPuzzle::Instance read only afterwards. If the puzzle
        // is gone or there is no instance, the popup stays open without being given a puzzle.
        if (Puzzle* puzzle = ui.puzzleToSkip.get(); puzzle && SkipPuzzle::Instance)
            SkipPuzzle::Instance->Set(puzzle);
    }
}

// The item that changed is ignored, because the bar is rebuilt whole from the inventory. Missing
// or repeated events therefore cannot leave it out of step for longer than until the next rebuild.
void MainCode_Gameplay::HandleOnChangedPlayerCollectedList(CollectedItem*) {
    thisCollectItemUI.UpdateUI();
}

void MainCode_Gameplay::HandleOnLoadedScene(Room*) {
    thisUIManager.Active(true);
}

// Logs the name of each collected-item object whose id differs from its object's name, and changes
// nothing.
void MainCode_Gameplay::FindCollection() {
    eng::Engine* e = eng::Engine::currentOrNull();
    if (!e) return;
    for (const CollectedItem* item : e->FindObjectsOfType<CollectedItem>())
        if (item->strId != item->gameObject()->name) TheDataManager::DebugLog(item->gameObject()->name);
}

void MainCode_Gameplay::ShowMainBook() {
    if (!MainBook::isShowing()) MainBook::Show(true);
}

// ---- buttons, info text, camera ----

void MainCode_Gameplay::UIManager::Start() {
    for (eng::Ref<eng::Button>* field :
         {&buGoToNextRoom, &buGoToPreRoom, &buBack, &buSetting, &buHint, &buSkipPuzzle}) {
        eng::Button* button = field->get();
        if (!button || !owner_) continue;
        MainCode_Gameplay* owner = owner_;
        // The listener keeps a copy of the reference and looks the button up at click time, so a
        // button destroyed in the meantime does nothing. The owner is held as a bare pointer.
        button->AddListener([owner, ref = *field] {
            if (eng::Button* b = ref.get()) owner->SetButton(b);
        });
    }
    // The screen starts in a room view, where there is no close-up to go back from.
    SetButtonActive(buBack, false);
    if (eng::GameObject* info = objTextInfo.get())
        txtTextInfo = info->GetComponentInChildren<eng::Text>(true);
    ShowSkipPuzzle(false, nullptr);
}

// Switches the canvas, buttons, bar and popups to another view. Going from close-up A to close-up
// B turns A's object off, remembers B and shows only the back button of the three. Going on to a
// room with `false` turns B off, remembers no close-up and swaps the buttons round again.
void MainCode_Gameplay::UIManager::UpdateCameraToCanvas(eng::Camera* _camera, bool _isZoomCamera) {
    if (eng::Camera* zoom = thisZoomingCamera.get()) {
        // Re-opening the view that is open keeps it open.
        const bool same = _isZoomCamera && zoom == _camera;
        if (!same && zoom->gameObject()->activeInHierarchy()) zoom->gameObject()->SetActive(false);
    }
    // Cleared before the new value is set, so after a switch to a room no old close-up is left to
    // be turned off later.
    thisZoomingCamera.reset();
    if (_isZoomCamera) thisZoomingCamera = _camera;
    // The comparison needs the old camera, so it must come before SetRenderCamera. Showing the
    // same camera again leaves the text standing.
    if (eng::Canvas* canvas = thisCanvas.get()) {
        // A name shown over the last view would linger over the new one (a close-up, another room).
        if (canvas->renderCamera.get() != _camera) HideTextInfo();
        canvas->SetRenderCamera(_camera);
    }
    SetButtonActive(buGoToNextRoom, !_isZoomCamera);
    SetButtonActive(buGoToPreRoom, !_isZoomCamera);
    SetButtonActive(buBack, _isZoomCamera);
    // Runs after the canvas has its new camera, so the slots are placed for the view now shown.
    if (owner_) owner_->thisCollectItemUI.UpdatePoision();
    if (TheUIManager* popups = TheUIManager::GetInstance()) popups->UpdateCameraForUICanvas(_camera);
}

// A null puzzle leaves the remembered one in place. Hiding the button is enough to withdraw the
// offer, since puzzleToSkip is read only when the button is pressed.
void MainCode_Gameplay::UIManager::ShowSkipPuzzle(bool act, Puzzle* puzzle) {
    SetButtonActive(buSkipPuzzle, act);
    if (puzzle) puzzleToSkip = puzzle;
}

void MainCode_Gameplay::UIManager::ShowTextInfo(const std::string& text) {
    // Traced before the label and object are looked up, so the text is recorded even where nothing
    // can display it.
    if (auto* e = eng::Engine::currentOrNull()) e->trace.emit("info_text", {{"text", text}});
    if (eng::Text* label = txtTextInfo.get()) label->text = text;
    eng::GameObject* info = objTextInfo.get();
    if (!info) return;
    // Needed when a second text follows while the first is still showing: the object is active
    // already, so activating it again would not restart its time.
    if (TimeLife* timer = info->GetComponent<TimeLife>()) timer->Reset();
    info->SetActive(true);
}

void MainCode_Gameplay::UIManager::HideTextInfo() {
    if (eng::GameObject* info = objTextInfo.get(); info && info->activeSelf()) info->SetActive(false);
}

void MainCode_Gameplay::UIManager::HandleOnSelectedItem(CollectedItem* item) {
    if (item) ShowTextInfo(item->strName);
}

void MainCode_Gameplay::UIManager::Active(bool act) {
    if (eng::GameObject* panel = objPanel.get()) panel->SetActive(act);
}

// ---- the inventory bar ----

void MainCode_Gameplay::CollectItemUI::UpdateUI() {
    // Reset empties the slots and Add fills them again straight away, so both run under the hold.
    // It is released before FitContainer, which counts the active slots.
    auto holdHiding = [this](bool hold) {
        for (const eng::Ref<PlayerCollectedItemUI>& s : LIST_ITEM_UI)
            if (PlayerCollectedItemUI* slot = s.get()) slot->HoldHiding(hold);
    };
    holdHiding(true);
    Reset();
    if (const TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance()) {
        const TheCollectedItemManager::PlayerCollectedItem& held = inventory->thisPlayerCollectedItem;
        size_t firstFree = 0;  // after Reset every slot is free, and they fill in order
        // With two items held and three slots, the first item takes slot 0 and moves firstFree to
        // 1, the second takes slot 1 and moves it to 2, and slot 2 stays empty.
        for (const std::string& id : held.MAIN_LIST()) Add(held.Get(id), firstFree);
    }
    holdHiding(false);
    FitContainer();
    UpdateVerticalNormalizedPosition();
}

// Puts the slots back in list order and empties them. A slot whose object is gone is passed over
// but still uses up its index, so the ones after it keep their places.
void MainCode_Gameplay::CollectItemUI::Reset() {
    for (size_t i = 0; i < LIST_ITEM_UI.size(); ++i) {
        if (PlayerCollectedItemUI* slot = LIST_ITEM_UI[i].get()) {
            PlaceSlot(*slot, static_cast<int>(i));
            slot->DATA(nullptr);
        }
    }
}

// Searches from the front, for a single item added outside a rebuild.
void MainCode_Gameplay::CollectItemUI::Add(CollectedItem* item) {
    size_t from = 0;
    Add(item, from);
}

// Fills the first free slot at or after `from`, or makes a new one when none is left. `from` is
// moved past the slot that was filled, so the caller can hand it straight to the next call.
void MainCode_Gameplay::CollectItemUI::Add(CollectedItem* item, size_t& from) {
    // Searching on from the last slot filled keeps a whole rebuild linear in the list's length.
    for (; from < LIST_ITEM_UI.size(); ++from) {
        PlayerCollectedItemUI* slot = LIST_ITEM_UI[from].get();
        if (slot && !slot->DATA()) {
            slot->DATA(item);
            slot->Active(true);
            // A null item leaves the slot free, so the position stays and the next item takes this
            // same slot.
            if (item) ++from;
            return;
        }
    }
    // The bar is full, so it grows by a copy of the sample. Without a sample or a parent the item
    // is simply not shown.
    eng::GameObject* sample = objTrackSample.get();
    eng::GameObject* parent = tranParent.get();
    if (!sample || !parent) return;
    eng::GameObject* copy = eng::Instantiate(*sample, parent);
    copy->setLocalScale({1, 1});
    PlayerCollectedItemUI* slot = copy->GetComponent<PlayerCollectedItemUI>();
    if (!slot) return;
    // The list's length before the append is the new slot's index: with slots 0 to 4 in use, the
    // copy becomes number 5.
    PlaceSlot(*slot, static_cast<int>(LIST_ITEM_UI.size()));
    slot->DATA(item);
    LIST_ITEM_UI.emplace_back(slot);
    // Now past the end, so the next item in a rebuild skips the search and gets a copy at once.
    if (item) from = LIST_ITEM_UI.size();
}

// Answers for what the bar shows at the moment, not for the inventory itself.
bool MainCode_Gameplay::CollectItemUI::IsContained(const std::string& _itemID) const {
    for (const eng::Ref<PlayerCollectedItemUI>& s : LIST_ITEM_UI)
        if (const PlayerCollectedItemUI* slot = s.get();
            slot && slot->DATA() && slot->DATA()->strId == _itemID)
            return true;
    return false;
}

void MainCode_Gameplay::CollectItemUI::UpdatePoision() {
    for (const eng::Ref<PlayerCollectedItemUI>& s : LIST_ITEM_UI)
        if (PlayerCollectedItemUI* slot = s.get()) slot->UpdatePoision();
}

void MainCode_Gameplay::CollectItemUI::UpdateVerticalNormalizedPosition() {
    // The scroll runs as a sequence of the screen, so without an owner there is nothing to start
    // it on.
    if (!owner_) return;
    // Only the last rebuild's scroll matters; an earlier one still waiting would scroll to the same end.
    if (scrolling_) owner_->StopSequence(scrolling_);
    // A value other than 0 means a scroll is still waiting. ScrollToEnd sets it back to 0 when its
    // wait is over, so a finished sequence is not stopped by mistake.
    scrolling_ = owner_->StartSequence(ScrollToEnd());
}

eng::Sequence MainCode_Gameplay::CollectItemUI::ScrollToEnd() {
    // The wait lets UpdateUI return first and gives scrolling_ its handle before the next step
    // clears it.
    co_await eng::WaitSeconds{0.01f};
    scrolling_ = 0;
    // Scrolling past the end stops at the end: the newest slot comes into view.
    if (eng::ScrollView* view = thisScrollRect.get()) view->ScrollBy({0, 1e6f});
}

// Does a waiting scroll now and cancels the delayed one, so the bar does not move again
// afterwards. With none waiting, the bar stays where the player left it.
void MainCode_Gameplay::CollectItemUI::FinishScrolling() {
    if (!owner_ || !scrolling_) return;
    owner_->StopSequence(scrolling_);
    scrolling_ = 0;
    if (eng::ScrollView* view = thisScrollRect.get()) view->ScrollBy({0, 1e6f});
}

// The place follows from the index alone: with origin (0, -50) and step (0, -100), index 2 lands
// at (0, -250). The cell is set before UpdatePoision so that the call works with the new place.
void MainCode_Gameplay::CollectItemUI::PlaceSlot(PlayerCollectedItemUI& slot, int index) {
    slot.iIndex = index;
    slot.vCell = vSlotOrigin + vSlotStep * static_cast<float>(index);
    slot.UpdatePoision();
}

void MainCode_Gameplay::CollectItemUI::FitContainer() {
    eng::GameObject* parent = tranParent.get();
    eng::RectTransform* rect = parent ? parent->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) return;
    int shown = 0;
    // Looks at the slot's own active flag, so a bar hidden along with its panel is still measured
    // correctly.
    for (const eng::Ref<PlayerCollectedItemUI>& s : LIST_ITEM_UI)
        if (const PlayerCollectedItemUI* slot = s.get(); slot && slot->gameObject()->activeSelf()) ++shown;
    // The container spans its shown slots, so the scroll view knows how far it may travel.
    if (vSlotStep.y != 0) rect->sizeDelta.y = std::abs(vSlotStep.y) * static_cast<float>(shown);
    // Each axis is set only if the slots advance along it. Three shown slots with a step of (0,
    // -100) give a height of 300 and leave the width untouched.
    if (vSlotStep.x != 0) rect->sizeDelta.x = std::abs(vSlotStep.x) * static_cast<float>(shown);
}

namespace {

// Input scripts name an inventory slot by the item in it ("tap @slot:r1_key_cabinet"). A slot the
// bar has scrolled away is scrolled back into view first, as a player drags the bar to reach it.
eng::GameObject* SlotHolding(eng::Engine&, const std::string& id) {
    MainCode_Gameplay* screen = MainCode_Gameplay::GetInstance();
    if (!screen) return nullptr;
    MainCode_Gameplay::CollectItemUI& bar = screen->thisCollectItemUI;
    // A scroll still waiting would move the slot after its place was worked out, so it is done
    // first.
    bar.FinishScrolling();
    for (const eng::Ref<PlayerCollectedItemUI>& s : bar.LIST_ITEM_UI) {
        PlayerCollectedItemUI* slot = s.get();
        // Slots hidden by themselves or by a parent are passed over, as a tap could not reach
        // them.
        if (!slot || !slot->DATA() || slot->DATA()->strId != id || !slot->gameObject()->activeInHierarchy())
            continue;
        eng::ScrollView* view = bar.thisScrollRect.get();
        auto* viewRect = view ? view->GetComponent<eng::RectTransform>() : nullptr;
        auto* slotRect = slot->GetComponent<eng::RectTransform>();
        auto* canvas = view ? view->gameObject()->GetComponentInParent<eng::Canvas>() : nullptr;
        // Without these parts the slot is still returned, just not scrolled to. The scale must be
        // above zero because the distances below are divided by it.
        if (viewRect && slotRect && canvas && canvas->scaleFactor() > 0) {
            // Both rectangles are in screen units, and dividing by k turns the distance into
            // canvas units. With the view from 100 to 500 and k = 2, a slot starting at 60 scrolls
            // by -20, and one ending at 560 scrolls by 30. A slot fully inside the view causes no
            // scroll.
            const eng::Rect v = viewRect->screenRect(), r = slotRect->screenRect();
            const float k = canvas->scaleFactor();
            // Screen y runs down; the content follows the drag, as in the engine's own scrolling.
            if (r.y < v.y)
                view->ScrollBy({0, -(v.y - r.y) / k});
            else if (r.y + r.h > v.y + v.h)
                view->ScrollBy({0, (r.y + r.h - v.y - v.h) / k});
        }
        return slot->gameObject();
    }
    // No visible slot holds the item, or the bar has not been filled with it yet.
    return nullptr;
}

// The value is of no interest: its initialiser runs the registration during static initialisation,
// before any script can ask for a slot.
const bool kSlotFinder = (eng::InputScript::RegisterFinder("slot", SlotHolding), true);

}  // namespace
