// Touch handling: the touch gate of room objects with close-up views, popups that block touches, the
// ray-cast picker and the skip offer of puzzle screens.
#include <gtest/gtest.h>

#include "game/hints/SkipPuzzle.h"
#include "game/rooms/CabinetWithNothing.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/RaycastClicker.h"
#include "rooms/standard_house.h"

namespace {

using ROOM = TheRoomManager::ROOM;

class Touch : public hhhouse::StandardHouseFixture, public ::testing::Test {
  protected:
    bool isOpen(const std::string& cabinet) {
        return get<UnitCabinet>("/Room1/Group/" + cabinet)->isOpenning();
    }
};

// The first touch only opens the view; the second, through the view's camera, reaches the object.
TEST_F(Touch, CloseUpTakesTwoTouchesAndTheBackButtonClosesIt) {
    play();
    auto* chest = get<CabinetWithNothing>("/Room1/Group/Chest");
    eng::GameObject* zoom = find("/Room1/Group/Zoom");
    MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
    sounds();

    tap("/Room1/Group/Chest");
    EXPECT_TRUE(chest->IS_ZOOMING());
    EXPECT_FALSE(isOpen("Chest"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"fx_zoom", "touch"}));
    EXPECT_EQ(ui.thisCanvas->renderCamera.get(), zoom->GetComponent<eng::Camera>());
    EXPECT_EQ(ui.thisZoomingCamera.get(), zoom->GetComponent<eng::Camera>());
    EXPECT_TRUE(ui.buBack->gameObject()->activeSelf());
    EXPECT_FALSE(ui.buGoToNextRoom->gameObject()->activeSelf());
    EXPECT_FALSE(ui.buGoToPreRoom->gameObject()->activeSelf());

    tap("/Room1/Group/Chest");
    EXPECT_TRUE(isOpen("Chest"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"touch", "open"}));

    press("Back");
    EXPECT_FALSE(zoom->activeSelf());
    EXPECT_FALSE(chest->IS_ZOOMING());
    EXPECT_EQ(ui.thisCanvas->renderCamera.get(), rooms().CURRENT_ROOM()->CAMERA());
    EXPECT_EQ(ui.thisZoomingCamera.get(), nullptr);
    EXPECT_FALSE(ui.buBack->gameObject()->activeSelf());
    EXPECT_TRUE(ui.buGoToNextRoom->gameObject()->activeSelf());
    EXPECT_TRUE(isOpen("Chest"));
}

TEST_F(Touch, OpeningACloseUpClosesTheOneThatWasOpen) {
    play();
    eng::GameObject* other = engine->CreateObject("OtherView", find("/Room1/Group"));
    other->AddComponent<eng::Camera>()->depth = 1;
    other->SetActive(false);
    auto* drawer = get<CabinetWithNothing>("/Room1/Group/Drawer");
    drawer->objZoomCamera = other;
    tap("/Room1/Group/Chest");
    ASSERT_TRUE(find("/Room1/Group/Zoom")->activeSelf());
    drawer->IS_ZOOMING(true);
    EXPECT_FALSE(find("/Room1/Group/Zoom")->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_EQ(screen().thisUIManager.thisZoomingCamera.get(), other->GetComponent<eng::Camera>());
    EXPECT_EQ(screen().thisUIManager.thisCanvas->renderCamera.get(), other->GetComponent<eng::Camera>());
}

TEST_F(Touch, EnteringARoomClosesAnOpenCloseUp) {
    play();
    tap("/Room1/Group/Chest");
    ASSERT_TRUE(find("/Room1/Group/Zoom")->activeSelf());
    rooms().GetRoom(ROOM::room_2)->Active(true);
    EXPECT_FALSE(find("/Room1/Group/Zoom")->activeSelf());
    EXPECT_FALSE(screen().thisUIManager.buBack->gameObject()->activeSelf());
}

// Any popup but the loading popup blocks touches on room objects.
TEST_F(Touch, PopupsBlockTouchesButTheLoadingPopupDoesNot) {
    play();
    popups().Show(TheUIManager::POP_UP::setting);
    ASSERT_TRUE(popups().IS_SHOWING);
    sounds();
    tap("/Room1/Group/Drawer");
    tap("/Room1/Group/Chest");
    EXPECT_FALSE(isOpen("Drawer"));
    EXPECT_FALSE(get<CabinetWithNothing>("/Room1/Group/Chest")->IS_ZOOMING());
    EXPECT_TRUE(sounds().empty());

    popups().Hide(TheUIManager::POP_UP::setting, 0);
    frames(2);
    popups().Show(TheUIManager::POP_UP::loading);
    ASSERT_FALSE(popups().IS_SHOWING);
    tap("/Room1/Group/Drawer");
    EXPECT_TRUE(isOpen("Drawer"));
}

TEST_F(Touch, PickerFindsTheFrontMostObjectAndNothingWhileAPopupShows) {
    play();
    eng::Camera* cam = rooms().CURRENT_ROOM()->CAMERA();
    RaycastClicker picker;
    const eng::Vec2 drawer = cam->WorldToScreenPoint(find("/Room1/Group/Drawer")->position());
    EXPECT_EQ(picker.GetObjCollider(cam, drawer.x, drawer.y), find("/Room1/Group/Drawer"));
    EXPECT_EQ(picker.thisHit.collider->gameObject(), find("/Room1/Group/Drawer"));
    EXPECT_NEAR(picker.vMousePos.x, -4.5f, 1e-3);

    // Outside every collider: none, and the world point is still recorded.
    const eng::Vec2 outside = cam->WorldToScreenPoint({0, 30});
    EXPECT_EQ(picker.GetObjCollider(cam, outside.x, outside.y), nullptr);
    EXPECT_FALSE(picker.thisHit);
    EXPECT_NEAR(picker.vMousePos.y, 30, 1e-3);

    EXPECT_EQ(picker.GetObjCollider(nullptr, drawer.x, drawer.y), nullptr);
    popups().Show(TheUIManager::POP_UP::setting);
    EXPECT_EQ(picker.GetObjCollider(cam, drawer.x, drawer.y), nullptr);
}

// A skippable puzzle offers the skip button while its room is shown; one without a price never
// touches the button.
TEST_F(Touch, SkipButtonFollowsTheSkippablePuzzle) {
    play();
    MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
    auto* clock = get<Puzzle>("/Clock/Group/Screen");
    rooms().GetRoom(ROOM::clock_puzzle)->Active(true);
    EXPECT_TRUE(ui.buSkipPuzzle->gameObject()->activeSelf());
    EXPECT_EQ(ui.puzzleToSkip.get(), clock);
    ASSERT_NE(clock->SKIP_DATA(), nullptr);
    EXPECT_EQ(clock->SKIP_DATA()->iPRICE_GEM(), 3);

    rooms().GetRoom(ROOM::room_1)->Active(true);
    EXPECT_FALSE(ui.buSkipPuzzle->gameObject()->activeSelf());
    EXPECT_EQ(ui.puzzleToSkip.get(), clock);  // remembered

    // Shown by hand: the room without a price leaves it alone when entered and left.
    ui.ShowSkipPuzzle(true, nullptr);
    rooms().GetRoom(ROOM::room_3)->Active(true);
    EXPECT_TRUE(ui.buSkipPuzzle->gameObject()->activeSelf());
    rooms().GetRoom(ROOM::room_1)->Active(true);
    EXPECT_TRUE(ui.buSkipPuzzle->gameObject()->activeSelf());
}

TEST_F(Touch, SkipButtonOpensTheSkipPopupWithItsPuzzle) {
    play();
    rooms().GetRoom(ROOM::clock_puzzle)->Active(true);
    press("Skip");
    ASSERT_TRUE(SkipPuzzle::Instance);
    EXPECT_EQ(SkipPuzzle::Instance->PuzzleToSkip.get(), get<Puzzle>("/Clock/Group/Screen"));
    EXPECT_TRUE(popups().IsShowing(POP_UP::skip_puzzle));
}

// A press that began on a heads-up button is the button's: the picker, as a puzzle polls it in the
// frames of the press and of the release, does not see the room object under the button.
TEST_F(Touch, PickerLeavesAPressThatBeganOnAHeadsUpButtonToTheButton) {
    play();
    eng::Camera* cam = rooms().CURRENT_ROOM()->CAMERA();
    eng::Vec2 button, drawer;
    ASSERT_TRUE(engine->screenPointOf(find("/HUD/Panel/Hint"), button));
    ASSERT_TRUE(engine->screenPointOf(find("/Room1/Group/Drawer"), drawer));
    eng::GameObject* key = engine->CreateObject("PianoKey");
    key->setPosition(cam->ScreenToWorldPoint(button));
    key->AddComponent<eng::BoxCollider2D>();
    RaycastClicker picker;
    // No press yet: the room answers with what lies there (the key, or something in front of it).
    eng::GameObject* under = picker.GetObjCollider(cam, button.x, button.y);
    ASSERT_NE(under, nullptr);

    auto pressAndRelease = [&](eng::Vec2 down, eng::Vec2 up) {
        std::vector<eng::GameObject*> seen;
        engine->injectInput({eng::InputEvent::PointerDown, down});
        engine->tick();
        seen.push_back(picker.GetObjCollider(cam, down.x, down.y));
        engine->injectInput({eng::InputEvent::PointerUp, up});
        engine->tick();
        seen.push_back(picker.GetObjCollider(cam, up.x, up.y));
        return seen;
    };
    using Seen = std::vector<eng::GameObject*>;
    EXPECT_EQ(pressAndRelease(button, button), (Seen{nullptr, nullptr}));
    EXPECT_EQ(pressAndRelease(drawer, drawer),
              (Seen{find("/Room1/Group/Drawer"), find("/Room1/Group/Drawer")}));
    // Begun on the button and let go over the room: still the button's.
    EXPECT_EQ(pressAndRelease(button, drawer), (Seen{nullptr, nullptr}));
    EXPECT_FALSE(popups().IS_SHOWING);  // the hint popup is not in this house: nothing else blocked it
}

// The price is paid only in full; a paid skip finishes the puzzle, saves and closes the popup.
TEST_F(Touch, SkippingPaysThePriceFinishesThePuzzleAndSaves) {
    play();
    rooms().GetRoom(ROOM::clock_puzzle)->Active(true);
    press("Skip");
    SkipPuzzle& skip = *SkipPuzzle::Instance;
    EXPECT_EQ(skip.txtPrice->text, "3");
    const size_t saves = engine->trace.events("save").size();

    record().iPlayerGem = 2;  // one short: the click, and nothing else
    sounds();
    skip.Skip();
    EXPECT_EQ(sounds(), std::vector<std::string>{"fx_click"});
    EXPECT_EQ(record().iPlayerGem, 2);
    EXPECT_EQ(engine->trace.events("save").size(), saves);

    record().iPlayerGem = 3;
    skip.Skip();
    EXPECT_EQ(record().iPlayerGem, 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"fx_click", "fx_finish"}));
    EXPECT_EQ(engine->trace.events("save").size(), saves + 1);
    frames(2);
    EXPECT_FALSE(popups().IsShowing(POP_UP::skip_puzzle));
}

// Skipping goes through SetFinish, so a skipped puzzle sounds like a solved one.
TEST_F(Touch, FinishingAPuzzlePlaysTheSuccessSound) {
    play();
    sounds();
    get<Puzzle>("/Clock/Group/Screen")->SetFinish();
    EXPECT_EQ(sounds(), std::vector<std::string>{"fx_finish"});
}

}  // namespace
