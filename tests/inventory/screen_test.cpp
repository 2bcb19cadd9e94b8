// The gameplay screen: the inventory bar and its slots, selecting, the main-book slot, the info text,
// touch effects, TimeLife and the screen's start-up and save points.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/services.h"
#include "game/core/TheEventManager.h"
#include "game/inventory/InputEffectManager.h"
#include "game/inventory/TimeLife.h"
#include "game/props/MainBook.h"
#include "rooms/standard_house.h"

namespace {

// Plays the standard house and checks what the player sees: a collect event or a press goes in,
// and the bar's slots, the info text, popups, log and saved record are read back. Time moves only
// as the tests run frames, 60 to a second, so each timer is pinned by a frame count on either side
// of its end. The Screen tests call play() first, because the slot and item helpers reach into the
// running screen and inventory. The TimeLife cases need no house contents and run on a bare engine
// with a fixture of their own.
class Screen : public hhhouse::StandardHouseFixture, public ::testing::Test {
  protected:
    std::vector<PlayerCollectedItemUI*> slots() {
        std::vector<PlayerCollectedItemUI*> out;
        for (auto& s : screen().thisCollectItemUI.LIST_ITEM_UI) out.push_back(s.get());
        return out;
    }
    // Posts the collect event with the catalogue entry instead of tapping a pick-up, so a test can
    // fill the bar without opening cabinets. The id has to be in the catalogue: the look-up gives
    // null for others.
    void give(const std::string& id) {
        TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData(id));
    }
};

TEST_F(Screen, ThreeEmptyFramesThenSlotsAreAddedAsNeededAndTheBarScrollsToItsEnd) {
    play();
    auto empty = slots();
    ASSERT_EQ(empty.size(), 3u);
    for (auto* s : empty) {
        EXPECT_TRUE(s->gameObject()->activeSelf());
        EXPECT_EQ(s->DATA(), nullptr);
        EXPECT_EQ(s->imaIcon->color, eng::Color::clear());
        EXPECT_EQ(s->txtNumber->text, "");
    }

    // Three items fit the three frames made at the start, so the count stays at 3; only the fourth
    // item makes a slot.
    for (const char* id : {"r1_key_box", "r2_key_door", "r3_handle_door"}) give(id);
    EXPECT_EQ(slots().size(), 3u);
    give("r1_lens");
    auto all = slots();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3]->iIndex, 3);
    EXPECT_EQ(all[3]->DATA()->strId, "r1_lens");
    EXPECT_EQ(all[3]->imaIcon->sprite, engine->assets.sprite("icon_key"));
    EXPECT_EQ(all[3]->imaIcon->color, eng::Color::white());
    EXPECT_EQ(all[3]->gameObject()->parent(), find("/HUD/Panel/Bar/Content"));
    EXPECT_EQ(all[3]->gameObject()->localScale(), (eng::Vec2{1, 1}));
    // Laid out below the others.
    EXPECT_LT(all[3]->gameObject()->localPosition().y, all[2]->gameObject()->localPosition().y);

    // The scroll waits a moment, then shows the end of the bar: the newest slot is in view.
    frames(3);
    // Both rectangles are compared in screen space, since the slot moves with the scrolled content
    // while the bar stays put. One unit of slack at each edge absorbs rounding.
    auto* bar = find("/HUD/Panel/Bar")->GetComponent<eng::RectTransform>();
    auto* last = all[3]->gameObject()->GetComponent<eng::RectTransform>();
    EXPECT_GE(last->screenRect().y + 1, bar->screenRect().y);
    EXPECT_LE(last->screenRect().y + last->screenRect().h, bar->screenRect().y + bar->screenRect().h + 1);

    // Using items empties slots again: a slot past the first three is hidden, the first three stay.
    for (const char* id : {"r1_key_box", "r2_key_door", "r3_handle_door"})
        inventory().GetCollectItemData(id)->UseItem();
    // The slots are refilled from the front in held order, so the lens moves from slot 3 to slot
    // 0. The fourth slot is only switched off, which is why the list still has 4 entries.
    all = slots();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->DATA()->strId, "r1_lens");
    EXPECT_TRUE(all[1]->gameObject()->activeSelf());
    EXPECT_TRUE(all[2]->gameObject()->activeSelf());
    EXPECT_FALSE(all[3]->gameObject()->activeSelf());
}

TEST_F(Screen, SelectingDeselectingAndMovingTheSelection) {
    play();
    give("r1_key_box");
    give("r1_lens");
    auto s = slots();
    // Reading the sounds also empties them, so the check after the first selection sees that
    // selection's sound alone.
    sounds();

    select("r1_key_box");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_box");
    EXPECT_EQ(s[0]->imaThis->color, PlayerCollectedItemUI::kSelectedTint);
    EXPECT_EQ(s[1]->imaThis->color, eng::Color::white());
    EXPECT_EQ(screen().thisUIManager.txtTextInfo->text, "Small key");
    EXPECT_EQ(sounds(), std::vector<std::string>{"fx_choose"});

    select("r1_lens");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_lens");
    EXPECT_EQ(s[0]->imaThis->color, eng::Color::white());
    EXPECT_EQ(s[1]->imaThis->color, PlayerCollectedItemUI::kSelectedTint);

    // Selecting the item already in hand puts it down: the same touch works as a toggle.
    select("r1_lens");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_EQ(s[1]->imaThis->color, eng::Color::white());

    // An empty slot ignores touches.
    sounds();
    // An empty slot has no id to select by, so the touch is aimed at its place on the screen. With
    // two items held, slot 2 is the first empty one.
    eng::Vec2 at;
    ASSERT_TRUE(engine->screenPointOf(s[2]->gameObject(), at));
    tapAt(at);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
}

TEST_F(Screen, ANewSlotTakesTheCurrentSelectionsTintShortlyAfterItIsMade) {
    play();
    for (const char* id : {"r1_key_box", "r2_key_door", "r3_handle_door"}) give(id);
    select("r1_key_box");
    // The fourth slot is made while a fifth item is selected in it: it picks the tint up 0.05 s later.
    inventory().CURRENT_ITEM_TO_USE(inventory().GetCollectItemData("r1_lens"));
    // The item is made current before it is held, so no slot shows it at that moment and the new
    // slot has to find the selection by itself.
    give("r1_lens");
    PlayerCollectedItemUI* fourth = slots().at(3);
    // Four frames are about 0.067 s, just past the 0.05 s wait.
    frames(4);
    EXPECT_EQ(fourth->imaThis->color, PlayerCollectedItemUI::kSelectedTint);
}

TEST_F(Screen, TheBookSlotOpensTheBookWithoutTouchingTheSelection) {
    play();
    // The book hides itself when it is made, and is shown through a camera of its own.
    eng::GameObject* bookObject = engine->CreateObject("Book");
    auto* bookCamera = bookObject->AddComponent<eng::Camera>();
    auto* book = bookObject->AddComponent<MainBook>();
    // The screen takes this camera as its zooming camera when the book opens, and the back button
    // follows from that.
    book->thisCamera = bookCamera;
    ASSERT_EQ(MainBook::Instance.get(), book);
    EXPECT_FALSE(MainBook::isShowing());
    MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
    give("r6_mainbook");
    give("r1_lens");
    select("r1_lens");
    // The lens is in hand at this point, so the checks below can tell opening the book from
    // selecting it: the lens must still be the current item.
    select("r6_mainbook");
    EXPECT_TRUE(MainBook::isShowing());
    EXPECT_EQ(ui.thisZoomingCamera.get(), bookCamera);  // which brings the back button
    EXPECT_TRUE(ui.buBack->gameObject()->activeSelf());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_lens");
    select("r6_mainbook");  // already showing: nothing
    EXPECT_TRUE(MainBook::isShowing());
    press("Back");
    EXPECT_FALSE(MainBook::isShowing());
    EXPECT_FALSE(ui.buBack->gameObject()->activeSelf());
}

TEST_F(Screen, InfoTextShowsTheLastNameAndHidesAfterItsTimer) {
    play();
    MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
    ui.ShowTextInfo("first");
    EXPECT_TRUE(ui.objTextInfo->activeSelf());
    frames(90);  // 1.5 s of a 2 s timer
    ui.ShowTextInfo("second");
    frames(90);
    EXPECT_TRUE(ui.objTextInfo->activeSelf());
    EXPECT_EQ(ui.txtTextInfo->text, "second");
    frames(40);
    EXPECT_FALSE(ui.objTextInfo->activeSelf());
}

// A name shown over one view is taken down when the view changes; over the same view it stays.
TEST_F(Screen, InfoTextGoesWhenTheViewChanges) {
    // One row of the table: the steps to the starting view, the step under test, and whether the
    // text should be gone after it.
    struct Case {
        const char* what;
        std::function<void()> before;  // brings the game to the view the name is shown over
        std::function<void()> change;
        bool hidden;
    };
    const std::vector<Case> cases = {
        {"a close-up opens", [] {}, [this] { tap("/Room1/Group/Chest"); }, true},
        {"the close-up closes", [this] { tap("/Room1/Group/Chest"); }, [this] { press("Back"); }, true},
        {"a puzzle room opens", [] {},
         [this] { rooms().GetRoom(TheRoomManager::ROOM::clock_puzzle)->Active(true); }, true},
        {"the next room", [] {}, [this] { press("Next"); }, true},
        {"a touch inside the close-up", [this] { tap("/Room1/Group/Chest"); },
         [this] { tap("/Room1/Group/Chest"); }, false},
    };
    // The text is shown only after the preparing step, which may itself change the view and would
    // take it down too early. Two frames are far less than the text's 2 s timer, so a text that
    // has gone was taken down by the change.
    for (const Case& c : cases) {
        play();
        MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
        c.before();
        ui.ShowTextInfo("Frog figure");
        c.change();
        frames(2);
        EXPECT_EQ(ui.objTextInfo->activeSelf(), !c.hidden) << c.what;
    }
}

struct TimeLifeCase {
    TimeLife::ACTIVE mode;
    bool doubled;
    int framesAlive;  // at 60 frames a second, for a life of 0.5 s
};

class TimeLifeTable : public hhhouse::House, public ::testing::TestWithParam<TimeLifeCase> {};

// At half speed a frame is worth 1/120 s of game time. A life of 0.5 s is checked at 58 frames
// (0.483 s, still there) and 62 frames (0.517 s, ended); the doubled life of 1 s at 118 and 122.
TEST_P(TimeLifeTable, EndsItsObjectAfterItsLifeInGameTime) {
    const TimeLifeCase c = GetParam();
    start();
    eng::GameObject* obj = engine->CreateObject("Timed");
    auto* t = obj->AddComponent<TimeLife>();
    t->eActive = c.mode;
    t->fTimelife = 0.5f;
    t->bUnscaleTime = c.doubled;
    // The fields are set after the component was added, so the count has to be taken from them
    // again.
    t->Reset();
    EXPECT_FLOAT_EQ(t->fCountTime, c.doubled ? 1.0f : 0.5f);
    // In the destroying mode the plain pointer is left dangling; the reference turns false instead
    // and can still be asked.
    eng::Ref<eng::GameObject> ref(obj);
    eng::Time::setTimeScale(0.5f);  // game time, even with the flag: twice as many frames
    frames(2 * c.framesAlive - 2);
    ASSERT_TRUE(ref && ref->activeSelf());
    frames(4);
    if (c.mode == TimeLife::ACTIVE::ACTIVE) {
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->activeSelf());
        // Enabled again, it counts again.
        ref->SetActive(true);
        EXPECT_FLOAT_EQ(t->fCountTime, c.doubled ? 1.0f : 0.5f);
    } else {
        EXPECT_FALSE(ref);
    }
    // The time scale is static and outlives the test, so it goes back to normal speed for the
    // tests that follow.
    eng::Time::setTimeScale(1);
}

// Frames alive are the counted life times 60 at normal speed: 0.5 s gives 30, and the flag doubles
// it to 60. The suffixes keep the four test names distinct.
INSTANTIATE_TEST_SUITE_P(Modes, TimeLifeTable,
                         ::testing::Values(TimeLifeCase{TimeLife::ACTIVE::ACTIVE, false, 30},
                                           TimeLifeCase{TimeLife::ACTIVE::ACTIVE, true, 60},
                                           TimeLifeCase{TimeLife::ACTIVE::DESTROY, false, 30},
                                           TimeLifeCase{TimeLife::ACTIVE::DESTROY, true, 60}),
                         [](const auto& p) {
                             return std::string(p.param.mode == TimeLife::ACTIVE::ACTIVE ? "Deactivates"
                                                                                         : "Destroys") +
                                    (p.param.doubled ? "Doubled" : "");
                         });

TEST_F(Screen, EveryPressShowsAnEffectAndThePoolOnlyGrows) {
    play();
    InputEffectManager* effects = InputEffectManager::GetInstance();
    ASSERT_NE(effects, nullptr);
    eng::Camera* cam = rooms().CURRENT_ROOM()->CAMERA();
    // The touch is worked out from a world point, so the effect's world position can be compared
    // with known numbers.
    const eng::Vec2 at = cam->WorldToScreenPoint({2.5f, -3});
    tapAt(at);
    ASSERT_EQ(effects->LIST_EFFECT.size(), 1u);
    EXPECT_TRUE(effects->LIST_EFFECT[0]->activeSelf());
    EXPECT_NEAR(effects->LIST_EFFECT[0]->position().x, 2.5f, 1e-3);
    EXPECT_NEAR(effects->LIST_EFFECT[0]->position().y, -3, 1e-3);
    // The first effect is still running, so the pool has none to reuse and grows to 2. Once both
    // have ended, the third press takes one of them again.
    tapAt(cam->WorldToScreenPoint({-1, -3}));
    ASSERT_EQ(effects->LIST_EFFECT.size(), 2u);
    EXPECT_TRUE(effects->LIST_EFFECT[1]->activeSelf());
    frames(40);  // both have ended
    EXPECT_FALSE(effects->LIST_EFFECT[0]->activeSelf());
    tapAt(at);
    EXPECT_EQ(effects->LIST_EFFECT.size(), 2u);
}

TEST_F(Screen, StartUpCountsTheVisitAndOffersTheTutorialToANewPlayer) {
    // A tutorial popup in the managers' canvas.
    std::string boot = hhhouse::BootScene();
    // This has to match the scene's text to the letter: if it is not found, replace() throws and
    // the test fails.
    const std::string list = R"("LIST_POP_UP": ["Setting", "Loading", "SkipPuzzle"])";
    boot.replace(boot.find(list), list.size(),
                 R"("LIST_POP_UP": ["Setting", "Loading", "SkipPuzzle", "Tutorial"])");
    boot.replace(
        boot.find(R"({ "name": "Loading")"), 0,
        R"({ "name": "Tutorial", "active": false, "components": [ { "type": "Popup", "ePopup": "tutorial" } ] }, )");
    scene("Boot", boot);
    play();
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    // Entering the house adds one to the count, so the second visit further down reads 3.
    EXPECT_EQ(record().iPlayingTime, 2);
    EXPECT_FALSE(popups().IsShowing(TheUIManager::POP_UP::tutorial));
    frames(60);
    EXPECT_TRUE(popups().IsShowing(TheUIManager::POP_UP::tutorial));

    // A player who has been here before gets no tutorial.
    engine->LoadScene("Boot");
    stop();
    play();
    EXPECT_EQ(record().iPlayingTime, 3);
    // Longer than the 60 frames within which the new player got the tutorial, so its absence here
    // means it was not offered rather than not yet due.
    frames(70);
    EXPECT_FALSE(popups().IsShowing(TheUIManager::POP_UP::tutorial));
}

TEST_F(Screen, SettingsAndHintButtonsOpenTheirPopups) {
    play();
    press("Setting");
    EXPECT_TRUE(popups().IsShowing(TheUIManager::POP_UP::setting));
    const auto& log = engine->logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "SETING!"), log.end());
    // Closed first, so that the check after the Hint press can only be answered by a popup which
    // that press opened.
    popups().Hide(TheUIManager::POP_UP::setting, 0);
    frames(2);
    press("Hint");  // no hint popup in this house: nothing happens
    EXPECT_FALSE(popups().IS_SHOWING);
}

TEST_F(Screen, LeavingTheGameplaySceneSaves) {
    play();
    give("r1_lens");
    engine->LoadScene("Boot");
    // No save is asked for and the engine has not been stopped, so what the file holds was written
    // by the scene change itself.
    std::ifstream in(savePath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto saved = TheDataManager::ThePlayerData::FromSaveFileText(text);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ListPlayerCollectionItemID, std::vector<std::string>{"r1_lens"});
}

TEST_F(Screen, FindCollectionNamesPickupsWhoseIdIsNotTheirName) {
    play();
    // Gives one pick-up an id that differs from its object's name. The log must then hold the
    // object's name, not the id, exactly once.
    get<CollectedItem>("/Room1/Group/r1_lens")->strId = "lens";
    screen().FindCollection();
    const auto& log = engine->logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "r1_lens"), 1);
}

}  // namespace
