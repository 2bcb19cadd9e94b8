// The pattern lock on the shipped house: the nursery cabinet takes its two parts, then opens the
// lock, where a stroke held and swept across the points is judged on release; the finished
// picture's path solves it and the cabinet shows its unlocked look, also after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TheEventManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/slide_pass/SildePassCabinet.h"
#include "game/puzzles/slide_pass/SlidePass.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kRoom = "/RoomSlide/Group";
const std::string kCabinet = "/Room7/Group/r7_slide_cabin";
const std::vector<int> kPath{0, 4, 5, 6, 10, 11};
const eng::Vec2 kOrigin{120, 60};

class SlidePassTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    SlidePass& lock() { return *g.get<SlidePass>(kRoom + "/Puzzle"); }
    eng::LineRenderer& line() { return *g.get<eng::LineRenderer>(kRoom + "/Stroke"); }
    eng::Vec2 screenOf(int point) {
        eng::Vec2 at;
        EXPECT_TRUE(g.engine->screenPointOf(g.find(kRoom + "/Point" + std::to_string(point)), at));
        return at;
    }
    std::vector<int> stroke() {
        std::vector<int> out;
        for (const auto& p : lock().ListPlayerPoint)
            for (int i = 0; i < 12; ++i)
                if (p.get() == g.find(kRoom + "/Point" + std::to_string(i))) out.push_back(i);
        return out;
    }
    // Presses on the first point, sweeps over the others one frame each, and keeps holding.
    void sweep(const std::vector<int>& points) {
        g.engine->injectInput({eng::InputEvent::PointerMove, screenOf(points.front())});
        g.engine->injectInput({eng::InputEvent::PointerDown, screenOf(points.front())});
        g.frames(1);
        for (size_t i = 1; i < points.size(); ++i) {
            g.engine->injectInput({eng::InputEvent::PointerMove, screenOf(points[i])});
            g.frames(1);
        }
    }
    void release() {
        g.engine->injectInput({eng::InputEvent::PointerUp, screenOf(0)});
        g.frames(1);
    }
    void fitParts() {
        for (const char* id : {"r6_lock_plate", "r7_lock_knob"}) {
            CollectedItem* item = TheCollectedItemManager::GetInstance()->GetCollectItemData(id);
            ASSERT_NE(item, nullptr) << id;
            TheEventManager::PostEvent_OnCollectItem(item);
            TheCollectedItemManager::GetInstance()->CURRENT_ITEM_TO_USE(item);
            g.tap(kCabinet);
        }
    }
    void enterLock() {
        g.go(ROOM::room_7);
        fitParts();
        g.tap(kCabinet);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::slide_puzzle);
    }
};

TEST_F(SlidePassTest, TheCabinetSaysLockedUntilItsPartsAreInThenOpensTheLock) {
    g.enter();
    g.go(ROOM::room_7);
    const size_t said = g.count("info_text", "Locked");
    g.tap(kCabinet);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_EQ(g.count("info_text", "Locked"), said + 1);
    fitParts();
    // The last part fitted, the cabinet is still where it was: the next touch opens the lock.
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_FALSE(g.find(kCabinet + "/Closed/Unlocked")->activeSelf());
    g.tap(kCabinet);
    EXPECT_EQ(g.current()->eRoom, ROOM::slide_puzzle);
}

TEST_F(SlidePassTest, StrokesAreJudgedOnReleaseAndOnlyThePathSolves) {
    g.enter();
    enterLock();
    struct Case {
        const char* what;
        std::vector<int> swept;
        std::vector<int> counted;
    };
    const Case wrong[] = {
        {"the path backwards", {11, 10, 6, 5, 4, 0}, {11, 10, 6, 5, 4, 0}},
        {"the path and one more", {0, 4, 5, 6, 10, 11, 7}, {0, 4, 5, 6, 10, 11, 7}},
        {"a single point", {0}, {0}},
        {"every point, some twice",
         {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 0, 5},
         {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11}},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.what);
        const size_t clicks = g.clip("puzzle_terminal"), refused = g.clip("room_touch_locked");
        sweep(c.swept);
        EXPECT_EQ(stroke(), c.counted);
        // Each point is heard as it joins the stroke, and the wrong stroke let go is heard refused.
        EXPECT_EQ(g.clip("puzzle_terminal"), clicks + c.counted.size());
        // The line joins the points touched and runs on to the pointer, on the last point here.
        EXPECT_EQ(line().points.size(), c.counted.size() == 1 ? 2u : c.counted.size() + 1);
        release();
        EXPECT_EQ(g.clip("room_touch_locked"), refused + 1);
        EXPECT_FALSE(g.record()->SLIDE_PUZZLE);
        EXPECT_TRUE(stroke().empty());
        EXPECT_TRUE(line().points.empty());
        EXPECT_EQ(g.current()->eRoom, ROOM::slide_puzzle);
    }
    // A release with no stroke judges nothing there is.
    const size_t refused = g.clip("room_touch_locked");
    release();
    EXPECT_FALSE(g.record()->SLIDE_PUZZLE);
    EXPECT_EQ(g.clip("room_touch_locked"), refused);

    // The path, with a point touched again on the way: counted once, it still is the path.
    sweep({0, 4, 5, 4, 6, 10, 11});
    EXPECT_EQ(stroke(), kPath);
    // Over the wall between points nothing is added, and the line follows the pointer there.
    const eng::Vec2 wall =
        g.get<eng::Camera>(kRoom + "/Camera")->WorldToScreenPoint(kOrigin + eng::Vec2{0, 2.4f});
    g.engine->injectInput({eng::InputEvent::PointerMove, wall});
    g.frames(1);
    EXPECT_EQ(stroke(), kPath);
    ASSERT_EQ(line().points.size(), kPath.size() + 1);
    EXPECT_NEAR(line().points.back().y, kOrigin.y + 2.4f, 0.02);
    const size_t finished = g.clip("sfx_finish_puzzle");
    release();
    EXPECT_TRUE(g.record()->SLIDE_PUZZLE);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_EQ(g.clip("sfx_finish_puzzle"), finished + 1);
    EXPECT_EQ(g.clip("room_touch_locked"), refused);
}

TEST_F(SlidePassTest, SolvedTheCabinetShowsItsUnlockedLookAndOpensAlsoAfterARestart) {
    g.enter();
    enterLock();
    sweep(kPath);
    release();
    ASSERT_TRUE(g.record()->SLIDE_PUZZLE);
    g.restart();
    g.go(ROOM::room_7);
    EXPECT_TRUE(g.find(kCabinet + "/Closed/Unlocked")->activeSelf());
    UnitCabinet& cabinet = *g.get<UnitCabinet>(kCabinet);
    EXPECT_FALSE(cabinet.isOpenning());
    // The fitted parts and the open padlock sit on the shut door; opened, they go with it.
    const std::vector<std::string> onTheDoor{"Unlocked", "Place0", "Place1"};
    for (const std::string& part : onTheDoor)
        EXPECT_TRUE(g.find(kCabinet + "/Closed/" + part)->activeInHierarchy()) << part;
    g.tap(kCabinet);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
    EXPECT_TRUE(cabinet.isOpenning());
    for (const std::string& part : onTheDoor) {
        EXPECT_TRUE(g.find(kCabinet + "/Closed/" + part)->activeSelf()) << part;
        EXPECT_FALSE(g.find(kCabinet + "/Closed/" + part)->activeInHierarchy()) << part;
    }
    // The lock itself no longer takes strokes.
    g.go(ROOM::slide_puzzle);
    sweep({0, 1});
    EXPECT_TRUE(stroke().empty());
}

}  // namespace
