// The ring lock on the shipped house: the study's wall safe opens it, a held ring follows the pointer
// round its centre and clicks into a sector on release, and the three outer rings at the painting's
// marks open the safe.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/puzzles/circle/CircleCabin.h"
#include "game/puzzles/circle/CircleCabinPuzzle.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kPuzzle = "/RoomCircle/Group/Puzzle";
const std::string kOpener = "/Room2/Group/r2_circle_cabin";

class CircleTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    CircleCabinPuzzle& puzzle() { return *g.get<CircleCabinPuzzle>(kPuzzle); }
    eng::GameObject& ring(int i) { return *g.find(kPuzzle + "/Ring" + std::to_string(i)); }
    float angle(int i) { return ring(i).localRotation(); }
    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_2);
        g.tap(kOpener);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::circle_puzzle);
    }
    // The screen point at `radius` from the rings' centre in the direction `degrees`.
    eng::Vec2 screenAt(float radius, float degrees) {
        const eng::Vec2 c = ring(0).position();
        const float a = degrees * 3.14159265f / 180.0f;
        return puzzle().thisCamera->WorldToScreenPoint(
            {c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    // Presses at `from`, holds while the pointer goes to `to` and stays there `hold` frames, releases.
    void drag(eng::Vec2 from, eng::Vec2 to, int hold = 40) {
        g.engine->injectInput({eng::InputEvent::PointerMove, from});
        g.engine->injectInput({eng::InputEvent::PointerDown, from});
        g.frames(1);
        g.engine->injectInput({eng::InputEvent::PointerMove, to});
        g.frames(hold);
        g.engine->injectInput({eng::InputEvent::PointerUp, to});
        g.frames(1);
    }
    // A press and release where no ring is (the plate's corner).
    void releaseBesideTheRings() { drag(screenAt(2.9f, 45), screenAt(2.9f, 45), 1); }
    size_t finishes() const {
        size_t n = 0;
        for (const std::string& l : g.engine->logLines()) n += l.find("FINISH!!!!") != std::string::npos;
        return n;
    }
    void setAngles(float a0, float a1, float a2, float a3) {
        ring(0).setLocalRotation(a0);
        ring(1).setLocalRotation(a1);
        ring(2).setLocalRotation(a2);
        ring(3).setLocalRotation(a3);
    }
};

TEST_F(CircleTest, TheWallSafeOpensTheLockUntilItIsSolvedThenOpensAndCloses) {
    g.enter();
    g.go(ROOM::room_2);
    const size_t touches = g.clip("room_touch_locked");
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::circle_puzzle);
    EXPECT_EQ(g.clip("room_touch_locked"), touches + 1);
    EXPECT_FALSE(g.get<UnitCabinet>(kOpener)->isOpenning());
    // Both room buttons lead back to the study; the lock offers no skip.
    g.tap("/HUD/Panel/buGoToPreRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);

    g.record()->CIRCLE_PUZZLE = true;
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);
    EXPECT_TRUE(g.get<UnitCabinet>(kOpener)->isOpenning());
    // The fox lies in front of the safe's middle.
    g.tap(kOpener + "/Open/Inside/r2_animal_fox");
    g.tap(kOpener);
    EXPECT_FALSE(g.get<UnitCabinet>(kOpener)->isOpenning());
}

TEST_F(CircleTest, AHeldRingFollowsThePointerSmoothlyAndClicksIntoASectorOnRelease) {
    enterPuzzle();
    const float start = angle(1);
    const size_t grabs = g.clip("puzzle_ring_grab");
    // Pressed on the middle ring's track, then taken round to 100°.
    const eng::Vec2 press = screenAt(1.6f, start);
    const eng::Vec2 to = screenAt(1.6f, 100);
    g.engine->injectInput({eng::InputEvent::PointerMove, press});
    g.engine->injectInput({eng::InputEvent::PointerDown, press});
    g.frames(1);
    EXPECT_EQ(g.clip("puzzle_ring_grab"), grabs + 1);
    EXPECT_TRUE(g.logged("Ring1"));
    g.engine->injectInput({eng::InputEvent::PointerMove, to});
    g.frames(1);
    // A quarter of the way at 60 frames a second, by the shorter way round (247 to 100 goes back).
    const float firstStep = angle(1);
    EXPECT_LT(firstStep, start);
    EXPECT_GT(firstStep, 100.0f);
    g.frames(40);
    EXPECT_NEAR(angle(1), 100.0f, 0.5f);
    g.engine->injectInput({eng::InputEvent::PointerUp, to});
    g.frames(1);
    EXPECT_EQ(angle(1), 112.0f);
    // The other rings did not turn.
    EXPECT_EQ(angle(0), 112.0f);
    EXPECT_EQ(angle(2), 337.0f);
    EXPECT_FALSE(g.record()->CIRCLE_PUZZLE);
}

TEST_F(CircleTest, EveryReleaseSnapsAllFourRingsToTheirSectorsAndAnEdgeToZero) {
    enterPuzzle();
    struct Case {
        float angle;
        float snapped;
    };
    const Case cases[] = {
        {0, 0},     {45, 0},     {90, 0},     {135, 0},   {180, 0},   {225, 0},   {270, 0},   {315, 0},
        {0.5f, 22}, {44.9f, 22}, {45.1f, 67}, {100, 112}, {181, 202}, {292, 292}, {300, 292}, {359.5f, 337},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        setAngles(c.angle, c.angle, c.angle, c.angle);
        // A release with no ring held.
        releaseBesideTheRings();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(angle(i), c.snapped) << "ring " << i;
        EXPECT_TRUE(g.logged("tranCircle3: " + std::to_string(static_cast<int>(c.snapped))));
        EXPECT_TRUE(g.logged("------------------------------"));
    }
    EXPECT_FALSE(g.record()->CIRCLE_PUZZLE);
}

TEST_F(CircleTest, TheOuterThreeRingsAtTheirMarksOpenTheLockWhereverTheFourthStands) {
    struct Case {
        float a0, a1, a2, a3;
        bool opens;
    };
    const Case cases[] = {
        {292, 22, 202, 0, true},   {292, 22, 202, 67, true},   {292, 22, 202, 292, true},
        {292, 22, 202, 337, true}, {22, 292, 202, 0, false},   {292, 22, 157, 202, false},
        {292, 67, 202, 22, false}, {247, 22, 202, 292, false},
    };
    enterPuzzle();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a0 << "/" << c.a1 << "/" << c.a2 << "/" << c.a3);
        g.record()->CIRCLE_PUZZLE = false;
        g.go(ROOM::circle_puzzle);
        setAngles(c.a0, c.a1, c.a2, c.a3);
        const size_t finished = finishes();
        releaseBesideTheRings();
        EXPECT_EQ(g.record()->CIRCLE_PUZZLE, c.opens);
        EXPECT_EQ(finishes(), finished + (c.opens ? 1 : 0));
        g.seconds(0.9);
        EXPECT_EQ(g.current()->eRoom, ROOM::circle_puzzle);
        g.seconds(0.2);
        EXPECT_EQ(g.current()->eRoom, c.opens ? ROOM::room_2 : ROOM::circle_puzzle);
        // The lock does not open the safe by itself.
        EXPECT_FALSE(g.get<UnitCabinet>(kOpener)->isOpenning());
    }
}

TEST_F(CircleTest, DraggedToThePaintingsMarksTheRingsOpenTheSafeAndThenStayPut) {
    enterPuzzle();
    drag(screenAt(2.2f, angle(0)), screenAt(2.2f, 292));
    drag(screenAt(1.6f, angle(1)), screenAt(1.6f, 22));
    EXPECT_FALSE(g.record()->CIRCLE_PUZZLE);
    drag(screenAt(1.0f, angle(2)), screenAt(1.0f, 202));
    EXPECT_EQ(angle(0), 292.0f);
    EXPECT_EQ(angle(1), 22.0f);
    EXPECT_EQ(angle(2), 202.0f);
    EXPECT_TRUE(g.record()->CIRCLE_PUZZLE);
    // Solved, the lock takes no more input.
    const size_t grabs = g.clip("puzzle_ring_grab");
    drag(screenAt(2.2f, 292), screenAt(2.2f, 100));
    EXPECT_EQ(angle(0), 292.0f);
    EXPECT_EQ(g.clip("puzzle_ring_grab"), grabs);
    g.seconds(1.0);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);
    g.tap(kOpener);
    EXPECT_TRUE(g.get<UnitCabinet>(kOpener)->isOpenning());
}

}  // namespace
