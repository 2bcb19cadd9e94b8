// The symbol box on the shipped house: the hall's box opens its lid's close-up, two buttons pressed
// in turn swap their symbols, the finished picture's order solves the box a quarter second after
// the swap and the game goes back to the hall, where the box then opens and closes, also after a
// restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/puzzles/box_c/BoxC.h"
#include "game/puzzles/box_c/BoxCPuzzle.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kRoom = "/RoomBoxC/Group";
const std::string kBox = "/Room1/Group/SideTable/r1_box_c";

class BoxCTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    BoxCPuzzle& puzzle() { return *g.get<BoxCPuzzle>(kRoom + "/Puzzle"); }
    std::string button(int i) { return kRoom + "/Button" + std::to_string(i); }
    const eng::Sprite* symbol(int i) {
        return puzzle().LIST_BUTTON_SYMBOL[static_cast<size_t>(i)].sprSymbol();
    }
    bool grey(int i) { return g.get<eng::SpriteRenderer>(button(i))->color.r < 0.75f; }
    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_1);
        g.tap(kBox);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::room_box_c);
    }
    // Shows the given solution indices on the buttons.
    void arrange(const std::vector<int>& order) {
        for (size_t i = 0; i < order.size(); ++i)
            puzzle().LIST_BUTTON_SYMBOL[i].SetSprSymbol(
                puzzle().ListSymbolSprite[static_cast<size_t>(order[i])]);
    }
    void swap(int a, int b) {
        g.tap(button(a));
        g.tap(button(b));
    }
};

TEST_F(BoxCTest, TwoPressesSwapTheirSymbolsAndTheSameButtonTwiceOnlyCancels) {
    enterPuzzle();
    arrange({1, 0, 3, 2, 4});
    struct Case {
        const char* what;
        int a, b;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"two buttons swap", 0, 2, {3, 0, 1, 2, 4}},
        {"the same button twice", 1, 1, {3, 0, 1, 2, 4}},
        {"the other way round", 4, 0, {4, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t presses = g.clip("puzzle_box_press");
        g.tap(button(c.a));
        EXPECT_TRUE(grey(c.a));
        g.tap(button(c.b));
        EXPECT_EQ(g.clip("puzzle_box_press"), presses + 2);
        // A press while the swap runs is ignored.
        if (c.a != c.b) {
            EXPECT_TRUE(puzzle().isProcessing);
            g.tap(button(3));
            EXPECT_EQ(g.clip("puzzle_box_press"), presses + 2);
        }
        g.seconds(0.3);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(symbol(i),
                      puzzle().ListSymbolSprite[static_cast<size_t>(c.after[static_cast<size_t>(i)])])
                << i;
            EXPECT_FALSE(grey(i)) << i;
        }
        EXPECT_FALSE(puzzle().isProcessing);
        EXPECT_EQ(puzzle().ButtonSymbol1, -1);
    }
    // A press beside the buttons only sounds.
    const size_t presses = g.clip("puzzle_box_press");
    const eng::Vec2 beside = g.get<eng::Camera>(kRoom + "/Camera")->WorldToScreenPoint({0, 21.5f});
    g.engine->injectInput({eng::InputEvent::PointerDown, beside});
    g.frames(1);
    g.engine->injectInput({eng::InputEvent::PointerUp, beside});
    g.frames(1);
    EXPECT_EQ(g.clip("puzzle_box_press"), presses + 1);
    EXPECT_EQ(puzzle().ButtonSymbol1, -1);
    EXPECT_FALSE(g.record()->R1_BOX_C_PUZZLE);
}

TEST_F(BoxCTest, TheOrderIsJudgedAfterTheSwapAndOnlyThen) {
    enterPuzzle();
    // The solution shown without a swap is not judged; the same button twice does not judge either.
    arrange({0, 1, 2, 3, 4});
    g.tap(button(2));
    g.tap(button(2));
    g.seconds(0.5);
    EXPECT_FALSE(g.record()->R1_BOX_C_PUZZLE);
    arrange({0, 1, 2, 4, 3});
    swap(3, 4);
    g.frames(2);
    EXPECT_FALSE(g.record()->R1_BOX_C_PUZZLE);
    g.seconds(0.25);
    EXPECT_TRUE(g.record()->R1_BOX_C_PUZZLE);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_box_c);
    g.seconds(0.7);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_1);
    UnitCabinet& lid = *g.get<UnitCabinet>(kBox);
    EXPECT_FALSE(lid.isOpenning());
    g.tap(kBox);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_1);
    EXPECT_TRUE(lid.isOpenning());
    // Solved, presses change nothing.
    g.go(ROOM::room_box_c);
    swap(0, 1);
    g.seconds(0.3);
    EXPECT_EQ(symbol(0), puzzle().ListSymbolSprite[0]);

    g.restart();
    EXPECT_TRUE(g.record()->R1_BOX_C_PUZZLE);
    g.go(ROOM::room_1);
    UnitCabinet& reloaded = *g.get<UnitCabinet>(kBox);
    EXPECT_TRUE(reloaded.isOpenning());
    reloaded.Open(false, false);
    g.tap(kBox);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_1);
    EXPECT_TRUE(reloaded.isOpenning());
}

TEST_F(BoxCTest, AShuffleNeverLeavesTheSolutionOrder) {
    enterPuzzle();
    EXPECT_FALSE(puzzle().isCorrect());
    for (int round = 0; round < 200; ++round) {
        arrange({0, 1, 2, 3, 4});
        puzzle().Shuffle();
        ASSERT_FALSE(puzzle().isCorrect()) << round;
        // Still the five symbols, each once.
        std::vector<const eng::Sprite*> shown;
        for (int i = 0; i < 5; ++i) shown.push_back(symbol(i));
        for (const eng::Sprite* s : puzzle().ListSymbolSprite)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), s), 1);
    }
}

}  // namespace
