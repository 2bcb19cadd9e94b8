// The clock on the shipped house: the bedroom's wall clock opens its face, a tap turns a hand one
// step clockwise, the record's time solves it, the fifth move plays a scare, and skipping finishes it
// the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/gameplay/MainCode_Gameplay.h"
#include "game/props/Film.h"
#include "game/puzzles/clock/Clock.h"
#include "game/puzzles/clock/ClockPuzzle.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;
using SOUND = TheAudioManager::SoundManager::SOUND;

const std::string kPuzzle = "/RoomClock/Group/Puzzle";
const std::string kOpener = "/Room3/Group/r3_clock";

class ClockTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    ClockPuzzle& puzzle() { return *g.get<ClockPuzzle>(kPuzzle); }
    eng::GameObject& hour() { return *g.find(kPuzzle + "/HourHand"); }
    eng::GameObject& minute() { return *g.find(kPuzzle + "/MinHand"); }
    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_3);
        g.tap(kOpener);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::clock_puzzle);
    }
    void tapHour(int n) {
        for (int i = 0; i < n; ++i) g.tap(kPuzzle + "/HourHand");
    }
    void tapMinute(int n) {
        for (int i = 0; i < n; ++i) g.tap(kPuzzle + "/MinHand");
    }
    // A press and release on the face, beside both hands.
    void tapBeside() {
        const eng::Vec2 at =
            puzzle().thisCamera->WorldToScreenPoint(g.find(kPuzzle)->position() + eng::Vec2{-1.6f, -1.6f});
        g.engine->injectInput({eng::InputEvent::PointerDown, at});
        g.frames(1);
        g.engine->injectInput({eng::InputEvent::PointerUp, at});
        g.frames(1);
    }
    size_t films() const {
        size_t n = 0;
        for (const std::string& l : g.engine->logLines()) n += l.find("PLAY FILMMM!") != std::string::npos;
        return n;
    }
    // The rating offer and what else the finishing step does, once it has run.
    void expectFinished(size_t chimes, size_t finishSounds) {
        EXPECT_TRUE(g.record()->CLOCK_PUZZLE);
        EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
        EXPECT_EQ(g.clip("clock_chime"), chimes + 1);
        EXPECT_EQ(g.played(SOUND::finish_puzzle), finishSounds + 1);
        EXPECT_TRUE(g.showing(POP_UP::rate_us));
    }
};

TEST_F(ClockTest, TheWallClockOpensItsFaceUntilSetThenOpensAndClosesItsCabinet) {
    g.enter();
    g.go(ROOM::room_3);
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::clock_puzzle);
    // The face offers the skip button.
    EXPECT_EQ(MainCode_Gameplay::GetInstance()->thisUIManager.puzzleToSkip.get(), &puzzle());
    g.tap("/HUD/Panel/buGoToNextRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
    EXPECT_FALSE(g.get<UnitCabinet>(kOpener)->isOpenning());

    g.record()->CLOCK_PUZZLE = true;
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
    EXPECT_TRUE(g.get<UnitCabinet>(kOpener)->isOpenning());
    EXPECT_TRUE(g.active(kOpener + "/Open/Inside/r3_gear_small"));
}

TEST_F(ClockTest, TheHandsReadAsAClockFaceDoes) {
    enterPuzzle();
    struct Case {
        float hourAngle, minuteAngle;
        int hour, minute;
    };
    const Case cases[] = {
        {0, 0, 12, 60}, {330, 330, 1, 5}, {120, 90, 8, 45}, {30, 30, 11, 55}, {360, 180, 12, 30},
    };
    g.record()->iCorrectHour = 99;  // nothing solves while the readings are looked at
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hourAngle << "/" << c.minuteAngle);
        hour().setLocalRotation(c.hourAngle);
        minute().setLocalRotation(c.minuteAngle);
        EXPECT_EQ(puzzle().GetHout(), c.hour);
        EXPECT_EQ(puzzle().GetMin(), c.minute);
    }
}

TEST_F(ClockTest, FromEightOClockEachMinuteTapAddsFiveMinutesAndTheNinthSolvesIt) {
    enterPuzzle();
    tapHour(8);
    ASSERT_EQ(puzzle().GetHout(), 8);
    ASSERT_EQ(puzzle().GetMin(), 60);
    const size_t chimes = g.clip("clock_chime"), finishSounds = g.played(SOUND::finish_puzzle);
    const int readings[] = {5, 10, 15, 20, 25, 30, 35, 40, 45};
    for (int reading : readings) {
        SCOPED_TRACE(reading);
        EXPECT_FALSE(g.record()->CLOCK_PUZZLE);
        const size_t ticks = g.clip("puzzle_clock_tick");
        tapMinute(1);
        EXPECT_EQ(puzzle().GetMin(), reading);
        EXPECT_EQ(puzzle().GetHout(), 8);
        EXPECT_EQ(g.clip("puzzle_clock_tick"), ticks + 1);
    }
    EXPECT_TRUE(g.record()->CLOCK_PUZZLE);
    EXPECT_EQ(g.current()->eRoom, ROOM::clock_puzzle);
    g.seconds(0.3);
    expectFinished(chimes, finishSounds);
    // Solved, the room clock stands at the time it was set to, then runs on.
    auto wrapped = [](float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); };
    EXPECT_NEAR(wrapped(g.find(kOpener + "/Closed/HourHand")->localRotation()), 97.5f, 2.0f);
    EXPECT_NEAR(wrapped(g.find(kOpener + "/Closed/MinHand")->localRotation()), 90.0f, 20.0f);
    const float before = g.find(kOpener + "/Closed/HourHand")->localRotation();
    g.seconds(1.0);
    EXPECT_LT(g.find(kOpener + "/Closed/HourHand")->localRotation(), before);
}

TEST_F(ClockTest, TheFifthMovePlaysTheScareAndATapBesideTheHandsThenTriesAgain) {
    enterPuzzle();
    Film& film = *puzzle().thisFilm.get();
    tapHour(3);
    tapMinute(1);
    EXPECT_EQ(films(), 0u);
    tapMinute(1);
    EXPECT_EQ(films(), 1u);
    EXPECT_EQ(puzzle().iCountInput, 0);
    EXPECT_TRUE(film.objFilm->activeSelf());
    // The clip's own count stops a second playing.
    tapBeside();
    EXPECT_EQ(films(), 1u);
    // With the count renewed, the same tap beside the hands plays it again; a further move does not.
    film.iCount = 1;
    tapBeside();
    EXPECT_EQ(films(), 2u);
    film.iCount = 1;
    tapHour(1);
    EXPECT_EQ(puzzle().iCountInput, -1);
    tapBeside();
    EXPECT_EQ(films(), 2u);
}

TEST_F(ClockTest, TheTargetTimeComesFromTheRecord) {
    enterPuzzle();
    g.record()->iCorrectHour = 3;
    g.record()->iCorrectMin = 15;
    tapHour(8);
    tapMinute(9);
    EXPECT_FALSE(g.record()->CLOCK_PUZZLE);
    tapHour(7);    // 8 o'clock on to 3
    tapMinute(6);  // 45 minutes on to 15
    EXPECT_EQ(puzzle().GetHout(), 3);
    EXPECT_EQ(puzzle().GetMin(), 15);
    EXPECT_TRUE(g.record()->CLOCK_PUZZLE);
}

TEST_F(ClockTest, AStartingPoseAtTheTargetSolvesInTheFirstFrame) {
    enterPuzzle();
    hour().setLocalRotation(120);
    minute().setLocalRotation(90);
    g.frames(1);
    EXPECT_TRUE(g.record()->CLOCK_PUZZLE);
    EXPECT_TRUE(puzzle()._finish);
}

TEST_F(ClockTest, SkippingFinishesItAsSolvingDoes) {
    enterPuzzle();
    const size_t chimes = g.clip("clock_chime"), finishSounds = g.played(SOUND::finish_puzzle);
    puzzle().SetFinish();
    g.frames(1);
    expectFinished(chimes, finishSounds);
    // Set, the face takes no more taps.
    g.back();
    g.go(ROOM::clock_puzzle);
    const float angle = hour().localRotation();
    tapHour(1);
    EXPECT_EQ(hour().localRotation(), angle);
}

}  // namespace
