// The piano on the shipped house: the music room's piano opens it, each key plays its tone and adds
// its letter to the line, a full line is compared with the melody, and the right one leads on to the
// rebirth chamber.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/puzzles/music/MusicCabinet.h"
#include "game/puzzles/music/MusicPuzzle.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kPuzzle = "/RoomMusic/Group/Puzzle";
const std::string kOpener = "/Room8/Group/r8_music_cabin";

// Each test gets a fixture, and so a house, of its own, which is why some tests can expect
// absolute clip counts such as 1 while others compare with a count taken just before.
class MusicTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    MusicPuzzle& puzzle() { return *g.get<MusicPuzzle>(kPuzzle); }
    std::string line() { return g.get<eng::Text>(kPuzzle + "/NoteLine/Text")->text; }
    // Goes in through the piano, so the record must still have the melody unplayed: once
    // MUSIC_PUZZLE is set, the same tap leaves the player in the room. A failed ASSERT here ends
    // only this helper, not the calling test.
    void enterPuzzle() {
        g.enter();
        g.go(ROOM::room_8);
        g.tap(kOpener);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::music_puzzle);
    }
    void play(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) g.tap(kPuzzle + "/Key_" + k);
    }
    // The clips played so far, in order.
    std::vector<std::string> clips() const {
        std::vector<std::string> out;
        for (const std::string& l : g.events("sound")) {
            // The marker is 8 characters long, so the name starts at `at + 8` and runs to the next
            // quote. With the marker at 10, piano_E4 starts at 18, its closing quote is at 26, and
            // the length is 26 - 8 - 10 = 8.
            const size_t at = l.find("\"clip\":\"");
            if (at != std::string::npos) out.push_back(l.substr(at + 8, l.find('"', at + 8) - at - 8));
        }
        return out;
    }
};

TEST_F(MusicTest, ThePianoOpensThePuzzleUntilTheMelodyIsPlayedThenItsLidOpensAndCloses) {
    g.enter();
    g.go(ROOM::room_8);
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::music_puzzle);
    EXPECT_FALSE(g.get<UnitCabinet>(kOpener)->isOpenning());
    g.tap("/HUD/Panel/buGoToNextRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_8);

    // Set straight in the record, with no melody played: the opener goes by this flag at the
    // moment of the tap.
    g.record()->MUSIC_PUZZLE = true;
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_8);
    EXPECT_TRUE(g.get<UnitCabinet>(kOpener)->isOpenning());
    EXPECT_TRUE(g.active(kOpener + "/Open/Inside/r8_door_reborn"));
}

TEST_F(MusicTest, EachKeyPlaysItsOwnToneAndShowsItsLetter) {
    enterPuzzle();
    const char* keys[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(g.active(kPuzzle + "/Key_" + k + "/Letter"));
        const size_t tones = g.clip(std::string("piano_") + k);
        g.tap(kPuzzle + "/Key_" + k);
        EXPECT_EQ(g.clip(std::string("piano_") + k), tones + 1);
    }
    // The sixth key filled the line, which is cleared half a second later.
    g.seconds(0.6);
    EXPECT_EQ(line(), "");
    // The 0.6 seconds also outlast the clearings set off by the seventh and eighth keys, each due
    // half a second after its key. One still pending would wipe these two letters.
    play({"G4", "A4"});
    EXPECT_EQ(line(), "GA");
    // Beside the keys nothing is written.
    const eng::Vec2 above =
        puzzle().thisCamera->WorldToScreenPoint(g.find(kPuzzle)->position() + eng::Vec2{0, 2.2f});
    g.engine->injectInput({eng::InputEvent::PointerDown, above});
    g.frames(1);
    g.engine->injectInput({eng::InputEvent::PointerUp, above});
    g.frames(1);
    EXPECT_EQ(line(), "GA");
}

TEST_F(MusicTest, AFullLineIsComparedWithTheMelody) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool right;
    };
    // The line holds letters without their octave, so C4 and C5 both write C and the first two
    // cases both read EDCDEE.
    const Case cases[] = {
        {"the melody", {"E4", "D4", "C4", "D4", "E4", "E4"}, true},
        {"the melody with the high C", {"E4", "D4", "C5", "D4", "E4", "E4"}, true},
        {"one note off", {"E4", "D4", "C4", "D4", "E4", "F4"}, false},
        {"backwards", {"E4", "E4", "D4", "C4", "D4", "E4"}, false},
        {"a lower start", {"D4", "D4", "C4", "D4", "E4", "E4"}, false},
    };
    enterPuzzle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one puzzle. A right melody leaves the record set, the puzzle finished,
        // the line full and another room shown, so each of these is undone; otherwise the next
        // case's keys would be ignored.
        g.record()->MUSIC_PUZZLE = false;
        puzzle().isFinish = false;
        puzzle().ClearPlayerNote();
        g.go(ROOM::music_puzzle);
        play({c.keys.begin(), c.keys.end() - 1});
        EXPECT_EQ(line().size(), 5u);
        // Counted after five keys, so that the verdict can come only from the sixth.
        const size_t right = g.clip("piano_horror_right"), wrong = g.clip("piano_horror_wrong");
        play({c.keys.back()});
        EXPECT_EQ(line().size(), 6u);
        EXPECT_EQ(g.record()->MUSIC_PUZZLE, c.right);
        EXPECT_EQ(g.clip("piano_horror_right"), right + (c.right ? 1 : 0));
        EXPECT_EQ(g.clip("piano_horror_wrong"), wrong + (c.right ? 0 : 1));
        // The completing key sounds after the verdict.
        const std::vector<std::string> order = clips();
        // Guards the index below: with fewer than two clips, `size() - 2` would wrap around.
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[order.size() - 2], c.right ? "piano_horror_right" : "piano_horror_wrong");
        EXPECT_EQ(order.back(), "piano_" + c.keys.back());
        g.seconds(0.6);
        EXPECT_EQ(line(), c.right ? std::string("EDCDEE") : "");
        // Brings the wait to 1.1 seconds after the last key, past the delay before the room
        // changes.
        g.seconds(0.5);
        EXPECT_EQ(g.current()->eRoom, c.right ? ROOM::room_reborn : ROOM::music_puzzle);
    }
}

TEST_F(MusicTest, KeysDuringTheClearingDelayAddNothingButSoundTheFailureAgain) {
    enterPuzzle();
    play({"C4", "C4", "C4", "C4", "C4", "C4"});
    EXPECT_EQ(g.clip("piano_horror_wrong"), 1u);
    // Counting the waits alone, the extra key falls at 0.2 seconds, the first clearing at 0.5 and
    // the second at 0.7. The last check, at 0.8, is past both.
    g.seconds(0.2);
    play({"E4"});
    EXPECT_EQ(line(), "CCCCCC");
    EXPECT_EQ(g.clip("piano_horror_wrong"), 2u);
    EXPECT_EQ(g.clip("piano_E4"), 1u);
    // The first clearing, half a second after the line was full.
    g.seconds(0.3);
    EXPECT_EQ(line(), "");
    play({"E4", "D4"});
    EXPECT_EQ(line(), "ED");
    // The second clearing, half a second after the extra key, takes the new start with it.
    g.seconds(0.3);
    EXPECT_EQ(line(), "");
    EXPECT_FALSE(g.record()->MUSIC_PUZZLE);
}

TEST_F(MusicTest, PlayedRightThePianoTakesNoMoreKeysAndLeadsToTheRebirthChamber) {
    enterPuzzle();
    play({"E4", "D4", "C4", "D4", "E4", "E4"});
    EXPECT_TRUE(puzzle().isFinish);
    // G4 is not in the melody, so its count can change only through the extra tap. A finished
    // puzzle drops the key entirely, tone included, whereas a key during the clearing delay still
    // sounds.
    const size_t tones = g.clip("piano_G4");
    play({"G4"});
    EXPECT_EQ(g.clip("piano_G4"), tones);
    EXPECT_EQ(line(), "EDCDEE");
    // The two waits bracket the move: still at the piano after 0.8 seconds, in the chamber by 1.1.
    g.seconds(0.8);
    EXPECT_EQ(g.current()->eRoom, ROOM::music_puzzle);
    g.seconds(0.3);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_reborn);
}

}  // namespace
