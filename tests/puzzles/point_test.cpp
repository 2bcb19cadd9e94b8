// The lamp panel on the shipped house: the library cabinet opens it, taps switch lamps on and off,
// six lit are judged; the photograph's pattern solves the lock without the tap's sound and goes back
// to the library, any other six go out half a second later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzles/point/CabinPoint.h"
#include "game/puzzles/point/PointPass.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kRoom = "/RoomPoint/Group";
const std::string kCabinet = "/Room6/Group/r6_point_cabin";
const std::vector<int> kPattern{0, 3, 5, 6, 8, 11};

class PointTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    PointPass& panel() { return *g.get<PointPass>(kRoom + "/Puzzle"); }
    std::string lamp(int i) { return kRoom + "/Lamp" + std::to_string(i); }
    bool lit(int i) { return panel().isOn(g.find(lamp(i))); }
    int litCount() {
        int n = 0;
        for (int i = 0; i < 12; ++i) n += lit(i);
        return n;
    }
    void enterPanel() {
        g.go(ROOM::room_6);
        g.tap(kCabinet);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::point_puzzle);
    }
};

TEST_F(PointTest, SixLitLampsAreJudgedAndOnlyThePatternSolvesTheLock) {
    g.enter();
    enterPanel();
    EXPECT_EQ(litCount(), 0);
    struct Case {
        const char* what;
        std::vector<int> taps;  // in order; a lamp tapped again goes out
        bool solves;
    };
    const Case cases[] = {
        {"six lamps, one of them wrong", {0, 3, 5, 6, 8, 10}, false},
        {"a lamp out again before the sixth", {0, 1, 1, 3, 5, 6, 8, 7}, false},
        {"the pattern in another order", {11, 8, 6, 5, 3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t clicks = g.clip("puzzle_lamp_click");
        for (int t : c.taps) g.tap(lamp(t));
        EXPECT_EQ(panel().iCountPoint, 6);
        EXPECT_EQ(g.record()->POINT_PUZZLE, c.solves);
        // Every tap sounds but the one that solves.
        EXPECT_EQ(g.clip("puzzle_lamp_click"), clicks + c.taps.size() - (c.solves ? 1 : 0));
        if (c.solves) break;
        // Judged wrong: taps are ignored until every lamp goes out, half a second later.
        g.tap(lamp(2));
        EXPECT_FALSE(lit(2));
        EXPECT_EQ(litCount(), 6);
        g.seconds(0.5);
        EXPECT_EQ(litCount(), 0);
        EXPECT_EQ(panel().iCountPoint, 0);
    }
    EXPECT_EQ(g.current()->eRoom, ROOM::point_puzzle);
    g.seconds(0.6);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_6);
    UnitCabinet& cabinet = *g.get<UnitCabinet>(kCabinet);
    EXPECT_FALSE(cabinet.isOpenning());
    g.tap(kCabinet);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_6);
    EXPECT_TRUE(cabinet.isOpenning());
}

TEST_F(PointTest, TheSolvedLockSurvivesARestartAndThePanelStartsDark) {
    g.enter();
    enterPanel();
    for (int t : kPattern) g.tap(lamp(t));
    ASSERT_TRUE(g.record()->POINT_PUZZLE);
    g.seconds(0.7);
    g.restart();
    EXPECT_TRUE(g.record()->POINT_PUZZLE);
    g.go(ROOM::room_6);
    g.tap(kCabinet);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_6);
    EXPECT_TRUE(g.get<UnitCabinet>(kCabinet)->isOpenning());
    // The panel itself, reached some other way, starts dark and takes no taps.
    g.go(ROOM::point_puzzle);
    EXPECT_EQ(litCount(), 0);
    g.tap(lamp(0));
    EXPECT_FALSE(lit(0));
}

}  // namespace
