// The one-stroke figure on the shipped house: the nursery picture opens it, taps on neighbouring
// dots draw the stroke, every wrong move wipes it with the wipe sound, the whole figure solves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hints/SkipPuzzleButton.h"
#include "game/puzzles/draw_line/DrawLinePic.h"
#include "game/puzzles/draw_line/DrawLinePuzzle.h"
#include "game/puzzles/draw_line/DrawPoint.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kFigure = "/RoomDots/Group/Figure";
const std::string kOpener = "/Room7/Group/r7_draw_line_pic";

class DrawLineTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    void enterFigure() {
        g.enter();
        g.go(ROOM::room_7);
        g.tap(kOpener);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::r7_draw_line_puzzle);
    }
    DrawLinePuzzle& puzzle() { return *g.get<DrawLinePuzzle>(kFigure); }
    void dots(const std::string& names) {
        for (char n : names) g.tap(kFigure + "/Dot" + std::string(1, n));
    }
    bool marked(char n) { return g.find(kFigure + "/Dot" + std::string(1, n) + "/Mark")->activeSelf(); }
    eng::Color markTint(char n) {
        return g.get<eng::SpriteRenderer>(kFigure + "/Dot" + std::string(1, n) + "/Mark")->color;
    }
    // A tap where no dot is.
    void tapBeside() {
        const eng::Vec2 p =
            g.get<eng::Camera>("/RoomDots/Group/Camera")->WorldToScreenPoint({120 - 4.5f, 20 + 2});
        g.engine->injectInput({eng::InputEvent::PointerDown, p});
        g.engine->tick();
        g.engine->injectInput({eng::InputEvent::PointerUp, p});
        g.engine->tick();
    }
};

TEST_F(DrawLineTest, ThePictureOpensTheFigureAndTheMarksShowWhereToGoOn) {
    enterFigure();
    dots("A");
    EXPECT_EQ(puzzle().LIST_PLAYER_POINT.size(), 1u);
    EXPECT_TRUE(marked('A'));
    EXPECT_EQ(markTint('A'), (eng::Color{0, 0, 0, 1}));
    for (char n : std::string("BCD")) {
        EXPECT_TRUE(marked(n)) << n;
        EXPECT_EQ(markTint(n), (eng::Color{1, 0, 0, 1})) << n;
    }
    EXPECT_FALSE(marked('E'));
    // On from B the marks move, and A (already on the stroke) is offered again.
    dots("B");
    EXPECT_EQ(markTint('B'), (eng::Color{0, 0, 0, 1}));
    EXPECT_TRUE(marked('A'));
    EXPECT_EQ(markTint('A'), (eng::Color{1, 0, 0, 1}));
    EXPECT_FALSE(marked('E'));
    ASSERT_EQ(puzzle().thisLineRender->positionCount(), 2);
    EXPECT_EQ(puzzle().thisLineRender->points[1], g.find(kFigure + "/DotB")->position());
    g.tap("/HUD/Panel/buGoToNextRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
}

struct StrokeCase {
    const char* what;
    const char* taps;
    size_t left;  // dots on the stroke afterwards
    bool wiped;
};

TEST_F(DrawLineTest, WrongMovesWipeTheStroke) {
    const StrokeCase cases[] = {
        {"neighbours in a row", "ABC", 3, false},
        {"the current dot again", "ABB", 0, true},
        {"a dot that is no neighbour", "AE", 0, true},
        {"back along the segment just drawn", "ABA", 0, true},
        {"a segment drawn before", "ABCAB", 0, true},
        // AB and CD, BC and DA have one length each: told apart by their dots, both are drawn.
        {"two different segments of one length", "ABCDA", 5, false},
    };
    enterFigure();
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        tapBeside();
        ASSERT_TRUE(puzzle().LIST_PLAYER_POINT.empty());
        const size_t wipes = g.clip("room_touch_locked");
        dots(c.taps);
        EXPECT_EQ(puzzle().LIST_PLAYER_POINT.size(), c.left);
        EXPECT_EQ(puzzle().thisLineRender->positionCount(), static_cast<int>(c.left));
        EXPECT_EQ(g.clip("room_touch_locked"), wipes + (c.wiped ? 1 : 0));
        if (c.wiped) {
            for (char n : std::string("ABCDE")) EXPECT_FALSE(marked(n)) << n;
        }
    }
    // A heads-up button is no tap beside the dots: the settings come and go, the stroke stays.
    tapBeside();
    dots("AB");
    g.tap("/HUD/Panel/buSetting");
    ASSERT_TRUE(g.showing(POP_UP::setting));
    g.back();
    g.frames(2);
    ASSERT_FALSE(g.showing(POP_UP::setting));
    EXPECT_EQ(puzzle().LIST_PLAYER_POINT.size(), 2u);

    // A tap beside the dots wipes a stroke, with the sound.
    const size_t wipes = g.clip("room_touch_locked");
    tapBeside();
    EXPECT_TRUE(puzzle().LIST_PLAYER_POINT.empty());
    EXPECT_EQ(g.clip("room_touch_locked"), wipes + 1);
    EXPECT_FALSE(g.record()->R7_DRAW_LINE_PUZZLE);
}

TEST_F(DrawLineTest, TheWholeFigureSolvesItAndTheSolvedPictureSurvivesARestart) {
    enterFigure();
    const size_t finished = g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle);
    dots("ABCEDCADB");
    EXPECT_TRUE(g.record()->R7_DRAW_LINE_PUZZLE);
    EXPECT_TRUE(g.find(kOpener + "/Complete")->activeSelf());
    EXPECT_FALSE(g.find(kOpener + "/Uncomplete")->activeSelf());
    g.seconds(0.9);
    EXPECT_EQ(g.current()->eRoom, ROOM::r7_draw_line_puzzle);
    g.seconds(0.2);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle), finished + 1);
    EXPECT_GE(g.clip("room_cabinet_open"), 1u);

    g.restart();
    g.go(ROOM::room_7);
    EXPECT_TRUE(g.active(kOpener + "/Complete"));
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_TRUE(g.active("/Room7/Group/DotsView"));
}

TEST_F(DrawLineTest, ASkipFinishesAfterASecond) {
    enterFigure();
    dots("AB");
    puzzle().SetFinish();
    EXPECT_TRUE(g.record()->R7_DRAW_LINE_PUZZLE);
    EXPECT_TRUE(g.find(kOpener + "/Complete")->activeSelf());
    // Taps change nothing now.
    dots("C");
    EXPECT_EQ(puzzle().LIST_PLAYER_POINT.size(), 2u);
    g.seconds(1.1);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
}

// The skip button in the figure's room: one gem short, the player is sent for gems and the stroke
// stays as it was; paid, the figure ends as a drawn one does, only sooner.
TEST_F(DrawLineTest, TheInRoomSkipButtonAsksForGemsOrFinishesForItsPrice) {
    const std::string kSkip = "/RoomDots/Group/SkipButton";
    enterFigure();
    SkipPuzzleButton* skip = g.get<SkipPuzzleButton>(kSkip);
    ASSERT_NE(skip, nullptr);
    ASSERT_EQ(puzzle().thisSkipPuzzleButton.get(), skip);
    const int price = skip->DATA->iPRICE_GEM();
    EXPECT_EQ(g.get<eng::Text>(kSkip + "/Price/Text")->text, std::to_string(price));
    const size_t finished = g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle);
    dots("AB");

    g.record()->iPlayerGem = price - 1;
    g.tap(kSkip);
    EXPECT_TRUE(g.showing(POP_UP::more_gems));
    EXPECT_EQ(g.record()->iPlayerGem, price - 1);
    EXPECT_FALSE(g.record()->R7_DRAW_LINE_PUZZLE);
    EXPECT_TRUE(g.active(kSkip));
    EXPECT_EQ(puzzle().LIST_PLAYER_POINT.size(), 2u);
    g.seconds(0.5);
    EXPECT_EQ(g.current()->eRoom, ROOM::r7_draw_line_puzzle);
    TheUIManager::GetInstance()->Hide(POP_UP::more_gems, 0);
    g.frames(2);

    g.record()->iPlayerGem = price;
    g.tap(kSkip);
    EXPECT_EQ(g.record()->iPlayerGem, 0);
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 0);
    EXPECT_FALSE(g.active(kSkip));
    EXPECT_TRUE(g.record()->R7_DRAW_LINE_PUZZLE);
    EXPECT_TRUE(g.find(kOpener + "/Complete")->activeSelf());
    g.seconds(0.3);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle), finished + 1);
    EXPECT_GE(g.clip("room_cabinet_open"), 1u);
}

}  // namespace
