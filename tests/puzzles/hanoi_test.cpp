// The tower puzzle on the shipped house: the workshop table opens it, discs follow the pointer from
// peg to peg and never rest on a smaller or equal disc, five discs on the third peg open the table's
// cabinet and lead back to the workshop with the offer to rate the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzles/hanoi/HanoiPeach.h"
#include "game/puzzles/hanoi/HanoiTable.h"
#include "game/puzzles/hanoi/Tower.h"
#include "game/puzzles/hanoi/TowerHaNoiPass.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kRoom = "/RoomHanoi/Group";
const std::string kTable = "/Room5/Group/Table/r5_hanoi_table";
// The puzzle room's origin in the world, and where each peg stands in it.
const eng::Vec2 kOrigin{80, 20};
const float kPegX[] = {-3.6f, -0.6f, 2.4f};
constexpr float kBottom = -1.63f;  // the centre of a peg's bottom disc, from the origin
constexpr float kStep = 0.34f;

class HanoiTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_5);
        g.tap(kTable);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::hanoi_puzzle);
    }
    TowerHaNoiPass& puzzle() { return *g.get<TowerHaNoiPass>(kRoom + "/Puzzle"); }
    Tower& peg(int i) { return *g.get<Tower>(kRoom + "/Peg" + std::to_string(i)); }
    HanoiPeach& disc(int v) { return *g.get<HanoiPeach>(kRoom + "/Disc" + std::to_string(v)); }
    eng::Camera& camera() { return *g.get<eng::Camera>(kRoom + "/Camera"); }
    UnitCabinet& cabinet() { return *g.get<UnitCabinet>(kTable); }
    // The cabinet shows open (its room may be hidden meanwhile).
    bool cabinetOpen() { return g.find(kTable + "/Open")->activeSelf(); }
    // The sizes on a peg, bottom first.
    std::vector<int> on(int i) {
        std::vector<int> out;
        for (auto& d : peg(i).LIST_HANOI_PEACH) out.push_back(d->iValue);
        return out;
    }
    // Presses on a disc, drags it to a point of the puzzle room (from its origin) and lets go there;
    // a disc that was picked up follows the pointer on the way.
    void drag(int value, eng::Vec2 to) {
        eng::Vec2 from;
        ASSERT_TRUE(g.engine->screenPointOf(disc(value).gameObject(), from));
        const eng::Vec2 screen = camera().WorldToScreenPoint(kOrigin + to);
        g.engine->injectInput({eng::InputEvent::PointerMove, from});
        g.engine->injectInput({eng::InputEvent::PointerDown, from});
        g.engine->tick();
        g.engine->injectInput({eng::InputEvent::PointerMove, screen});
        g.engine->tick();
        if (puzzle().thisMovingPeach.get() == disc(value).gameObject()) {
            EXPECT_NEAR(disc(value).vPOS().x, kOrigin.x + to.x, 0.02);
            EXPECT_NEAR(disc(value).vPOS().y, kOrigin.y + to.y, 0.02);
        }
        g.engine->injectInput({eng::InputEvent::PointerUp, screen});
        g.engine->tick();
        g.engine->tick();
    }
    void move(int from, int to) { drag(peg(from).LIST_HANOI_PEACH.back()->iValue, {kPegX[to], 0.2f}); }
    // The classic way: n discs from peg a to peg c over peg b.
    void tower(int n, int a, int c, int b) {
        if (n == 0) return;
        tower(n - 1, a, b, c);
        move(a, c);
        tower(n - 1, b, c, a);
    }
    // Every disc sits on its peg's stack.
    void expectStacked() {
        for (int p = 0; p < 3; ++p)
            for (size_t i = 0; i < peg(p).LIST_HANOI_PEACH.size(); ++i) {
                const eng::Vec2 at = peg(p).LIST_HANOI_PEACH[i]->vPOS();
                EXPECT_NEAR(at.x, kOrigin.x + kPegX[p], 1e-3);
                EXPECT_NEAR(at.y, kOrigin.y + kBottom + kStep * static_cast<float>(i), 1e-3);
            }
    }
};

TEST_F(HanoiTest, TheTableOpensThePuzzleAndATopDiscLandsOnTheNearestPeg) {
    enterPuzzle();
    EXPECT_EQ(on(0), (std::vector<int>{5, 4, 3, 2, 1}));
    expectStacked();
    const size_t lifts = g.clip("puzzle_disc_lift");
    drag(1, {kPegX[1] + 0.4f, 1.0f});
    EXPECT_EQ(on(0), (std::vector<int>{5, 4, 3, 2}));
    EXPECT_EQ(on(1), std::vector<int>{1});
    EXPECT_EQ(disc(1).thisTower.get(), &peg(1));
    EXPECT_EQ(g.clip("puzzle_disc_lift"), lifts + 1);
    expectStacked();
    // Both room buttons lead back to the workshop.
    g.tap("/HUD/Panel/buGoToPreRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_5);
}

// Before each case peg 1 holds disc 2 and peg 2 disc 1; a disc is dropped somewhere.
struct DropCase {
    const char* what;
    int disc;
    eng::Vec2 at;
    std::vector<int> peg0, peg1, peg2;
    bool daChua;
    bool refused;  // heard: a covered disc pressed, or another peg that would not take it
};

TEST_F(HanoiTest, DropsThatBreakTheRulesPutTheDiscBack) {
    const DropCase cases[] = {
        {"onto its own peg", 3, {kPegX[0], 0.5f}, {5, 4, 3}, {2}, {1}, true, false},
        {"onto a smaller disc", 3, {kPegX[1], 0.5f}, {5, 4, 3}, {2}, {1}, false, true},
        {"a smaller onto a larger", 1, {kPegX[1], 0.5f}, {5, 4, 3}, {2, 1}, {}, false, false},
        {"between two pegs, onto the nearer", 1, {-2.4f, 0.5f}, {5, 4, 3, 1}, {2}, {}, false, false},
        // Off the screen, where the pointer still has a place in the world: more than 10 units
        // from every peg, so the first peg is the target.
        {"far from every peg, onto the first", 1, {14, 0.5f}, {5, 4, 3, 1}, {2}, {}, false, false},
        {"a covered disc stays put", 4, {kPegX[2], 0.5f}, {5, 4, 3}, {2}, {1}, false, true},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        enterPuzzle();
        drag(1, {kPegX[2], 0});
        drag(2, {kPegX[1], 0});
        ASSERT_EQ(on(1), std::vector<int>{2});
        ASSERT_EQ(on(2), std::vector<int>{1});
        const size_t logged = g.engine->logLines().size();
        const size_t refused = g.clip("room_touch_locked");
        drag(c.disc, c.at);
        EXPECT_EQ(g.clip("room_touch_locked"), refused + (c.refused ? 1u : 0u));
        EXPECT_EQ(on(0), c.peg0);
        EXPECT_EQ(on(1), c.peg1);
        EXPECT_EQ(on(2), c.peg2);
        bool daChua = false;
        for (size_t i = logged; i < g.engine->logLines().size(); ++i)
            daChua |= g.engine->logLines()[i] == "Da chua!";
        EXPECT_EQ(daChua, c.daChua);
        expectStacked();
        EXPECT_FALSE(g.record()->HANOI_TOWER_PUZZLE);
    }
}

TEST_F(HanoiTest, DiscsOfOneSizeNeverStack) {
    enterPuzzle();
    disc(2).iValue = 1;
    drag(1, {kPegX[1], 0});
    drag(2, {kPegX[1], 0});
    EXPECT_EQ(peg(1).LIST_HANOI_PEACH.size(), 1u);
    EXPECT_EQ(peg(1).LIST_HANOI_PEACH.back().get(), &disc(1));
    EXPECT_EQ(peg(0).LIST_HANOI_PEACH.back().get(), &disc(2));
}

TEST_F(HanoiTest, FiveDiscsOnTheThirdPegOpenTheCabinetAndGoBack) {
    enterPuzzle();
    // A release with no disc held does nothing.
    g.engine->injectInput({eng::InputEvent::PointerUp, {640, 360}});
    g.frames(1);
    EXPECT_EQ(puzzle().thisMovingPeach.get(), nullptr);
    tower(4, 0, 1, 2);
    ASSERT_EQ(on(1), (std::vector<int>{4, 3, 2, 1}));
    move(0, 2);
    ASSERT_FALSE(g.record()->HANOI_TOWER_PUZZLE);
    const size_t finished = g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle);
    tower(4, 1, 2, 0);
    ASSERT_EQ(on(2), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(g.record()->HANOI_TOWER_PUZZLE);
    EXPECT_TRUE(cabinetOpen());
    EXPECT_TRUE(g.record()->GetStatus("r5_hanoi_cabin"));
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle), finished + 1);
    EXPECT_EQ(g.current()->eRoom, ROOM::hanoi_puzzle);
    g.seconds(0.6);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_5);
    EXPECT_TRUE(g.showing(POP_UP::rate_us));
    g.back();
    g.frames(2);

    // Solved, the discs no longer move and the table no longer opens the puzzle.
    g.go(ROOM::hanoi_puzzle);
    drag(1, {kPegX[0], 0});
    EXPECT_EQ(on(2).size(), 5u);
    g.go(ROOM::room_5);
    g.tap(kTable);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_5);
}

TEST_F(HanoiTest, ASkipFinishesTheTowerAsItStandsAndSurvivesARestart) {
    enterPuzzle();
    drag(1, {kPegX[2], 0});
    const size_t finished = g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle);
    puzzle().SetFinish();
    EXPECT_TRUE(g.record()->HANOI_TOWER_PUZZLE);
    EXPECT_TRUE(cabinetOpen());
    EXPECT_EQ(on(2), std::vector<int>{1});
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle), finished + 1);
    g.seconds(0.6);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_5);

    g.restart();
    g.go(ROOM::room_5);
    EXPECT_TRUE(cabinet().isOpenning());
    g.tap(kTable);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_5);
    // The discs start from the layout again, but the puzzle stays solved.
    EXPECT_EQ(on(0), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(puzzle().isFinish());
}

}  // namespace
