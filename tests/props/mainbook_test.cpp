// The main book: opened from its slot, its pages turned both ways round, an element on a page that
// takes the right item only, and its slot doing nothing while it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TheEventManager.h"
#include "game/props/MainBook.h"
#include "rooms/house_support.h"

namespace {

using hhhouse::House;

// The book stands far from the rooms, seen by its own camera; page 1 has the torn edge, which takes
// r1_key_box and then shows the melody.
const char* const kBook = R"(
  { "name": "Book", "position": [100, 0], "components": [
      { "type": "MainBook", "thisCamera": "Cam", "objButtonNextPage": "Next", "objButtonPrePage": "Pre",
        "auPage": "take_extra", "auTouching": "touch", "thisPageManager": { "_list": ["Page0", "Page1", "Page2"] } } ],
    "children": [
      { "name": "Cam", "components": [ { "type": "Camera", "orthographicSize": 3.6, "depth": 2 } ] },
      { "name": "Next", "position": [4, -2], "components": [ { "type": "BoxCollider2D", "size": [1, 1] } ] },
      { "name": "Pre", "position": [-4, -2], "components": [ { "type": "BoxCollider2D", "size": [1, 1] } ] },
      { "name": "Page0" },
      { "name": "Page1", "active": false, "children": [
          { "name": "Torn", "position": [0, 1], "components": [
              { "type": "BoxCollider2D", "size": [2, 1] },
              { "type": "ItemElementManager", "ListElement": [
                  { "thisCollectionItem": "prefab:r1_key_box", "objSpriteElement": "Melody" } ] } ],
            "children": [ { "name": "Melody", "active": false } ] } ] },
      { "name": "Page2", "active": false } ] },)";

std::string BookHouse() {
    const std::string room2 = R"(
        { "name": "r1_key_box", "prefab": "r1_key_box", "position": [-3, -2] },
        { "name": "r2_key_door", "prefab": "r2_key_door", "position": [-1, -2] },
        { "name": "r3_handle_door", "prefab": "r3_handle_door", "position": [1, -2] },
        { "name": "r1_lens", "prefab": "r1_lens", "position": [3, -2] },
        { "name": "r6_mainbook", "prefab": "r6_mainbook", "position": [3, 2] })";
    std::string scene = hhhouse::GameplayScene(
        {{"Room1", hhhouse::RoomObject("Room1", "room_1", 0, "", "/Room2", "/Room2")},
         {"Room2", hhhouse::RoomObject("Room2", "room_2", 20, room2, "/Room1", "/Room1")}});
    const std::string head = R"("objects": [)";
    scene.insert(scene.find(head) + head.size(), kBook);
    return scene;
}

class Book : public House, public ::testing::Test {
  protected:
    eng::Engine& play() {
        House::play(BookHouse());
        give("r6_mainbook");
        return *engine;
    }
    void give(const std::string& id) {
        TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData(id));
    }
    MainBook& book() { return *MainBook::Instance; }
    // The index of the one page shown, or -1 when not exactly one is.
    int shownPage() {
        int shown = -1, n = 0;
        const auto& pages = book().thisPageManager.MAIN_LIST();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->activeSelf()) shown = static_cast<int>(i), ++n;
        return n == 1 ? shown : -1;
    }
};

TEST_F(Book, HiddenAtFirstOpenedFromItsSlotClosedByTheBackButton) {
    play();
    EXPECT_FALSE(MainBook::isShowing());
    select("r6_mainbook");
    ASSERT_TRUE(MainBook::isShowing());
    EXPECT_EQ(screen().thisUIManager.thisCanvas->renderCamera.get(), get<eng::Camera>("/Book/Cam"));
    EXPECT_TRUE(screen().thisUIManager.buBack->gameObject()->activeSelf());
    EXPECT_FALSE(screen().thisUIManager.buGoToNextRoom->gameObject()->activeSelf());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);  // the book is read, never selected
    press("Back");
    EXPECT_FALSE(MainBook::isShowing());
    EXPECT_EQ(screen().thisUIManager.thisCanvas->renderCamera.get(), rooms().CURRENT_ROOM()->CAMERA());
}

// Each row: the button pressed and the page shown after it, from the first page laid out.
TEST_F(Book, PagesWrapRoundBothWaysWithThePageSound) {
    struct Step {
        const char* button;
        int page;
    };
    const Step steps[] = {{"Pre", 2}, {"Pre", 1}, {"Next", 2}, {"Next", 0}, {"Next", 1}, {"Pre", 0}};
    play();
    select("r6_mainbook");
    EXPECT_EQ(shownPage(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.page));
        sounds();
        tap(std::string("/Book/") + s.button);
        EXPECT_EQ(shownPage(), s.page);
        EXPECT_EQ(book().iShowingPageIndex, s.page);
        EXPECT_EQ(sounds(), (std::vector<std::string>{"take_extra"}));
    }
}

TEST_F(Book, APageElementTakesOnlyItsItemAndNeverTurnsThePage) {
    play();
    give("r1_key_box");
    give("r2_key_door");
    select("r6_mainbook");
    tap("/Book/Next");
    ASSERT_EQ(shownPage(), 1);
    eng::GameObject* melody = find("/Book/Page1/Torn/Melody");

    sounds();
    tap("/Book/Page1/Torn");  // nothing selected: heard refused
    EXPECT_FALSE(melody->activeSelf());
    EXPECT_EQ(shownPage(), 1);
    {
        const std::vector<std::string> heard = sounds();
        EXPECT_FALSE(has(heard, "take_extra"));
        EXPECT_TRUE(has(heard, "touch"));
    }

    select("r2_key_door");
    sounds();
    tap("/Book/Page1/Torn");  // the wrong item: refused, and it stays selected
    EXPECT_TRUE(has(sounds(), "touch"));
    EXPECT_FALSE(melody->activeSelf());
    ASSERT_NE(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r2_key_door");
    EXPECT_EQ(bar(), (std::vector<std::string>{"r6_mainbook", "r1_key_box", "r2_key_door"}));

    select("r1_key_box");
    sounds();
    tap("/Book/Page1/Torn");
    EXPECT_FALSE(has(sounds(), "touch"));
    EXPECT_TRUE(melody->activeSelf());
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(bar(), (std::vector<std::string>{"r6_mainbook", "r2_key_door"}));

    press("Back");
    play();  // placed for good; the book opens on its first page again
    select("r6_mainbook");
    EXPECT_EQ(shownPage(), 0);
    tap("/Book/Next");
    EXPECT_TRUE(find("/Book/Page1/Torn/Melody")->activeSelf());
}

TEST_F(Book, ItsSlotDoesNothingWhileTheBookIsOpen) {
    play();
    select("r6_mainbook");
    tap("/Book/Next");
    ASSERT_EQ(shownPage(), 1);
    eng::Camera* camera = screen().thisUIManager.thisCanvas->renderCamera.get();
    select("r6_mainbook");
    EXPECT_TRUE(MainBook::isShowing());
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(screen().thisUIManager.thisCanvas->renderCamera.get(), camera);
    EXPECT_TRUE(screen().thisUIManager.buBack->gameObject()->activeSelf());
}

// A press begun on a heads-up button and released over a page button belongs to the button.
TEST_F(Book, APressBegunOnAHeadsUpButtonTurnsNoPage) {
    play();
    select("r6_mainbook");
    eng::Vec2 back, next;
    ASSERT_TRUE(engine->screenPointOf(find("/HUD/Panel/Back"), back));
    ASSERT_TRUE(engine->screenPointOf(find("/Book/Next"), next));
    sounds();
    engine->injectInput({eng::InputEvent::PointerDown, back});
    engine->tick();
    engine->injectInput({eng::InputEvent::PointerMove, next});
    engine->tick();
    engine->injectInput({eng::InputEvent::PointerUp, next});
    engine->tick();
    engine->tick();
    EXPECT_TRUE(MainBook::isShowing());
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(has(sounds(), "take_extra"));
}

}  // namespace
