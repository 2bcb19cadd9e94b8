// The sliding picture on the shipped house: the bedroom's picture opens it, taps slide pieces into
// the hole, every shuffle can be solved, and the finished picture stays finished.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/script.h"
#include "game/gameplay/MainCode_Gameplay.h"
#include "game/puzzles/pic_peach/PicPeach.h"
#include "game/puzzles/pic_peach/PicPeachPuzzle.h"
#include "game/puzzles/pic_peach/PicPeachSolver.h"
#include "game/puzzles/pic_peach/PicPuzzle.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kPuzzle = "/RoomPicPeach/Group/Puzzle";
const std::string kOpener = "/Room3/Group/r3_pic_peach";

std::string CellPath(int x, int y) {
    return kPuzzle + "/Cell_" + std::to_string(x) + "_" + std::to_string(y);
}

class PicPeachTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    PicPeachPuzzle& puzzle() { return *g.get<PicPeachPuzzle>(kPuzzle); }
    PicPeach& cell(int x, int y) { return *puzzle().ARRAY_PIC_PEACH[x][y].get(); }
    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_3);
        g.tap(kOpener);
        g.frames(1);  // the puzzle's first frame: it lays out its grid and shuffles
        ASSERT_EQ(g.current()->eRoom, ROOM::pic_peach_puzzle);
    }
    // Every piece home, then the hole moved along `holePath` (places it slides into, one step each).
    void arrange(std::initializer_list<std::array<int, 2>> holePath = {}) {
        for (auto& ref : puzzle().LIST_PEACH) ref->SPRITE(ref->thisCorrectSprite);
        int hx = 3, hy = 4;
        for (auto [x, y] : holePath) {
            ASSERT_EQ(std::abs(x - hx) + std::abs(y - hy), 1);
            cell(hx, hy).SPRITE(cell(x, y).SPRITE());
            cell(x, y).SPRITE(nullptr);
            hx = x, hy = y;
        }
    }
    // What each place shows, as the home place of its piece.
    std::array<int, 20> showing() {
        std::array<int, 20> out{};
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 5; ++y)
                for (int hx = 0; hx < 4; ++hx)
                    for (int hy = 0; hy < 5; ++hy)
                        if (cell(hx, hy).thisCorrectSprite == cell(x, y).SPRITE())
                            out[x * 5 + y] = hx * 5 + hy;
        return out;
    }
};

TEST_F(PicPeachTest, TheBedroomPictureOpensThePuzzleUntilItIsSolved) {
    g.enter();
    g.go(ROOM::room_3);
    EXPECT_TRUE(g.active(kOpener + "/Scrambled"));
    EXPECT_FALSE(g.active(kOpener + "/Done"));
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::pic_peach_puzzle);
    // The puzzle offers the skip button while it is shown.
    EXPECT_EQ(MainCode_Gameplay::GetInstance()->thisUIManager.puzzleToSkip.get(),
              g.get<PicPeachPuzzle>(kPuzzle));
    // Both room buttons lead back to the bedroom.
    g.tap("/HUD/Panel/buGoToNextRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
}

// Where the hole is, which cell is tapped, and whether the piece slides.
struct TapCase {
    const char* what;
    std::initializer_list<std::array<int, 2>> holePath;
    std::array<int, 2> tapped;
    bool slides;
};

TEST_F(PicPeachTest, ATapSlidesOnlyAPieceBesideTheHole) {
    enterPuzzle();
    const TapCase cases[] = {
        {"left of the hole", {}, {3, 3}, true},
        {"above the hole", {}, {2, 4}, true},
        {"two away", {}, {3, 2}, false},
        {"diagonal", {}, {2, 3}, false},
        // (0,4) and (1,0) follow each other in the list but are not neighbours on the grid.
        {"no wrap to the row above", {{3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}, {0, 4}, false},
        {"no wrap to the row below", {{2, 4}, {1, 4}}, {2, 0}, false},
        {"the hole itself", {}, {3, 4}, false},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.what);
        arrange(c.holePath);
        const auto before = showing();
        const size_t slides = g.clip("puzzle_slide");
        const size_t refused = g.clip("room_touch_locked");
        const eng::Sprite* piece = cell(c.tapped[0], c.tapped[1]).SPRITE();
        g.tap(CellPath(c.tapped[0], c.tapped[1]));
        EXPECT_TRUE(g.logged(std::to_string(c.tapped[0]) + "," + std::to_string(c.tapped[1])));
        if (c.slides) {
            EXPECT_EQ(cell(c.tapped[0], c.tapped[1]).SPRITE(), nullptr);
            EXPECT_NE(showing(), before);
            EXPECT_EQ(g.clip("puzzle_slide"), slides + 1);
            EXPECT_EQ(g.clip("room_touch_locked"), refused);
            // The piece went into the hole.
            bool found = false;
            for (auto& ref : puzzle().LIST_PEACH)
                found |= ref->SPRITE() == piece && ref.get() != &cell(c.tapped[0], c.tapped[1]);
            EXPECT_TRUE(found);
        } else {
            EXPECT_EQ(showing(), before);
            EXPECT_EQ(g.clip("puzzle_slide"), slides);
            // A piece that cannot move is heard refusing.
            EXPECT_EQ(g.clip("room_touch_locked"), refused + 1);
        }
        EXPECT_FALSE(g.record()->R3_PIC_PEACH_PUZZLE);
    }
}

TEST_F(PicPeachTest, TheLastSlideFinishesThePictureAndGoesBackToTheBedroom) {
    enterPuzzle();
    arrange({{3, 3}, {2, 3}});
    const size_t finished = g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle);
    g.tap(CellPath(3, 3));
    ASSERT_EQ(cell(3, 3).SPRITE(), nullptr);
    EXPECT_FALSE(g.record()->R3_PIC_PEACH_PUZZLE);
    g.tap(CellPath(3, 4));
    EXPECT_TRUE(puzzle().isFinish());
    EXPECT_TRUE(g.record()->R3_PIC_PEACH_PUZZLE);
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::finish_puzzle), finished + 1);
    EXPECT_TRUE(g.find(kOpener + "/Done")->activeSelf());
    EXPECT_FALSE(g.find(kOpener + "/Scrambled")->activeSelf());
    g.seconds(0.4);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
}

// The pass as laid down: every movable cell swaps with a random neighbour place, picture or hole.
void RawPass(PicPeachPuzzle& p) {
    for (auto& ref : p.LIST_PEACH) {
        PicPeach* c = ref.get();
        if (c->isNotMove) continue;
        PicPeach* n = p.GetRandomNeubourth(c);
        if (!n || n->isNotMove) continue;
        const eng::Sprite* mine = c->SPRITE();
        c->SPRITE(n->SPRITE());
        n->SPRITE(mine);
    }
}

TEST_F(PicPeachTest, EveryShuffleCanBeSolvedAndTheSolverSolvesIt) {
    enterPuzzle();
    PicPeachPuzzle& p = puzzle();
    int unsound = 0;
    const int kSeeds = 1000;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The pass alone, from the same random numbers.
        g.engine->random.seed(seed);
        arrange();
        RawPass(p);
        const bool sound = p.isSolvable();
        unsound += !sound;
        const auto raw = showing();

        g.engine->random.seed(seed);
        arrange();
        p.Shuffle();
        ASSERT_TRUE(p.isSolvable());
        // Where the pass is sound it is kept as it is; otherwise one swap of two pieces mends it.
        if (sound) {
            ASSERT_EQ(showing(), raw);
        } else {
            int differ = 0;
            const auto now = showing();
            for (int i = 0; i < 20; ++i) differ += now[i] != raw[i];
            ASSERT_EQ(differ, 2);
        }
        auto taps = PicPeachSolver::Solve(p);
        ASSERT_TRUE(taps.has_value());
        for (auto [x, y] : *taps) {
            // Each answer is a slide the puzzle accepts (played here without its sound).
            PicPeach& c = cell(x, y);
            PicPeach* hole = c.SPRITE() ? p.GetNeubourth(&c) : nullptr;
            ASSERT_NE(hole, nullptr) << x << "," << y;
            hole->SPRITE(c.SPRITE());
            c.SPRITE(nullptr);
        }
        ASSERT_TRUE(p.isFinish());
    }
    // The pass alone leaves many of the pictures unsolvable (715 of these 1000).
    EXPECT_GT(unsound, kSeeds / 4);
    EXPECT_LT(unsound, kSeeds);
    RecordProperty("unsolvable_passes", unsound);
}

TEST_F(PicPeachTest, ASwapOfTwoPiecesCannotBeSolvedAndOneSlideDoesNotChangeThat) {
    enterPuzzle();
    PicPeachPuzzle& p = puzzle();
    arrange();
    EXPECT_TRUE(p.isSolvable());
    const eng::Sprite* a = cell(0, 0).SPRITE();
    cell(0, 0).SPRITE(cell(0, 1).SPRITE());
    cell(0, 1).SPRITE(a);
    EXPECT_FALSE(p.isSolvable());
    EXPECT_FALSE(PicPeachSolver::Solve(p).has_value());
    ASSERT_TRUE(p.Slide(&cell(3, 3)));
    EXPECT_FALSE(p.isSolvable());
    // A shuffle on top of it still ends solvable.
    p.Shuffle();
    EXPECT_TRUE(p.isSolvable());
}

TEST_F(PicPeachTest, ACellTheShuffleLeavesAloneStillSlides) {
    enterPuzzle();
    PicPeachPuzzle& p = puzzle();
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        g.engine->random.seed(seed);
        arrange();
        cell(1, 2).isNotMove = true;
        p.Shuffle();
        ASSERT_EQ(cell(1, 2).SPRITE(), cell(1, 2).thisCorrectSprite);
        ASSERT_TRUE(p.isSolvable());
    }
    arrange({{3, 3}, {2, 3}, {1, 3}});
    g.tap(CellPath(1, 2));
    EXPECT_EQ(cell(1, 2).SPRITE(), nullptr);
}

TEST_F(PicPeachTest, ASkipFinishesWithThePiecesWhereTheyStand) {
    enterPuzzle();
    const auto before = showing();
    puzzle().SetFinish();
    EXPECT_TRUE(g.record()->R3_PIC_PEACH_PUZZLE);
    EXPECT_EQ(showing(), before);
    EXPECT_TRUE(g.find(kOpener + "/Done")->activeSelf());
    g.seconds(0.2);
    EXPECT_EQ(g.current()->eRoom, ROOM::pic_peach_puzzle);
    g.seconds(0.2);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
    // Taps inside a solved puzzle change nothing.
    g.go(ROOM::pic_peach_puzzle);
    const auto after = showing();
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 5; ++y) g.tap(CellPath(x, y));
    EXPECT_EQ(showing(), after);
}

TEST_F(PicPeachTest, TheFinishedPictureSurvivesARestartAndOnlyZooms) {
    enterPuzzle();
    puzzle().SetFinish();
    g.seconds(0.5);
    g.restart();
    g.go(ROOM::room_3);
    EXPECT_TRUE(g.active(kOpener + "/Done"));
    EXPECT_FALSE(g.active(kOpener + "/Scrambled"));
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
    EXPECT_TRUE(g.active("/Room3/Group/PicPeachView"));
}

}  // namespace

namespace {

// The walkthrough's `solve`: the puzzle's own answer played as taps, and clear errors elsewhere.
TEST(PicPeachScript, SolveTapsThePuzzlesAnswerAndSaysWhenThereIsNone) {
    std::string error;
    eng::InputScript bad;
    EXPECT_FALSE(eng::InputScript::parse("solve /RoomPicPeach\n", "w.txt", bad, error));
    EXPECT_EQ(error, "w.txt:1: 'solve' needs @path");

    hhpuzzle::House g;
    g.enter();
    g.go(ROOM::room_3);
    g.tap(kOpener);
    g.frames(2);
    auto run = [&](const std::string& text, std::string& why) {
        eng::InputScript s;
        if (!eng::InputScript::parse(text, "w.txt", s, why)) return false;
        for (int i = 0; i < 2000 && !s.finished(); ++i) {
            if (!s.feed(*g.engine, why)) return false;
            g.engine->tick();
        }
        return s.finished();
    };
    EXPECT_FALSE(run("solve @/RoomPicPeach/Group/Puzzle/Frame\n", error));
    EXPECT_EQ(error, "w.txt:1: nothing at '/RoomPicPeach/Group/Puzzle/Frame' has a solver");
    EXPECT_FALSE(run("solve @/Nowhere\n", error));
    EXPECT_EQ(error, "w.txt:1: no active object at '/Nowhere' to solve");

    ASSERT_TRUE(run("solve @/RoomPicPeach/Group/Puzzle\nframes 30\n", error)) << error;
    EXPECT_GT(g.clip("puzzle_slide"), 0u);
    EXPECT_TRUE(g.record()->R3_PIC_PEACH_PUZZLE);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_3);
}

}  // namespace
