// The mirror candles on the shipped house: the mirror opens the close-up of its six holders, a
// candle selected in the bar is set into a holder and a full holder gives its candle back, the
// holders are judged by the length of their candles, the candles come back with a restart, and the
// solved mirror cracks a stage at each touch until the crown shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/loader.h"
#include "game/core/TheEventManager.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/mirror/Mirror.h"
#include "game/puzzles/mirror/MirrorPuzzle.h"
#include "puzzles/puzzle_support.h"
#include "support/temp_content.h"

namespace {

using hhpuzzle::ROOM;

const std::string kPuzzle = "/RoomMirror/Group/Puzzle";
const std::string kMirror = "/Room8/Group/r8_mirror";
const std::vector<std::string> kCandles = {"r3_candle_long", "r2_candle_short", "r4_candle_short",
                                           "r5_candle_long", "r6_candle_short", "r7_candle_long"};
const char* kSetSound = "puzzle_candle_set";
const char* kCrackSound = "prop_mirror_crack";
const char* kRefuseSound = "room_touch_locked";

// The house with the helpers of these tests; a table of arrangements builds one per case.
struct MirrorHouse {
    hhpuzzle::House g;

    TheCollectedItemManager& inventory() { return *TheCollectedItemManager::GetInstance(); }
    std::string holder(int i) const { return kPuzzle + "/Holder" + std::to_string(i); }
    void give(const std::vector<std::string>& ids) {
        for (const std::string& id : ids)
            TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData(id));
        g.frames(1);
    }
    // The item selected in the bar (the walkthrough taps its slot; the bar has its own tests).
    void select(const std::string& id) {
        CollectedItem* item = inventory().GetCollectItemData(id);
        ASSERT_TRUE(item && held(id)) << id << " is not in the bar";
        inventory().CURRENT_ITEM_TO_USE(item);
        TheEventManager::PostEvent_OnSelectedItem(item);
    }
    void set(int i, const std::string& id) {
        if (id.empty()) return;
        select(id);
        g.tap(holder(i));
    }
    void enterPuzzle() {
        g.go(ROOM::room_8);
        g.tap(kMirror);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::mirror_puzzle);
    }
    bool held(const std::string& id) { return g.record()->CheckPlayerCollectedItem(id); }
    bool used(const std::string& id) { return g.record()->CheckPlayerUsedItem(id); }
    std::vector<std::string> saved() {
        return g.record()->R8_MIRROR_SHELL_CANDLE_ID.value_or(std::vector<std::string>{});
    }
    // What holder i shows, in the close-up or on the ledge in the room: "short", "long" or "".
    std::string shows(int i, bool inRoom) {
        const std::string at = inRoom ? kMirror + "/Candles/" : holder(i) + "/";
        const std::string n = inRoom ? std::to_string(i) : "";
        const bool s = g.find(at + "Short" + n)->activeSelf(), l = g.find(at + "Long" + n)->activeSelf();
        return s && l ? "both" : s ? "short" : l ? "long" : "";
    }
    int stageShown() {
        int shown = -1;
        for (int k = 0; k < 4; ++k)
            if (g.find(kMirror + "/Stage" + std::to_string(k))->activeSelf()) shown = shown == -1 ? k : -2;
        return shown;
    }
    bool crownShown() { return g.active(kMirror + "/r8_crown"); }
    // A tap at a point of an object that has no collider of its own, seen through the room shown.
    void tapAt(const std::string& path, eng::Vec2 offset) {
        const eng::Vec2 at = g.current()->CAMERA()->WorldToScreenPoint(g.find(path)->position() + offset);
        g.engine->injectInput({eng::InputEvent::PointerDown, at});
        g.frames(1);
        g.engine->injectInput({eng::InputEvent::PointerUp, at});
        g.frames(1);
    }
    // The mirror's glass below the crown.
    void touchMirror() { tapAt(kMirror, {0, -0.8f}); }
};

class MirrorTest : public ::testing::Test, protected MirrorHouse {};

std::string lengthOf(const std::string& id) {
    if (id.empty()) return "";
    return id.find("_long") != std::string::npos ? "long" : "short";
}

// Each arrangement on a house of its own, set from the bar into holders 0 to 5.
TEST(MirrorJudge, TheHoldersAreJudgedByTheLengthOfTheirCandlesOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> candles;
        bool solved;
    };
    const Case cases[] = {
        {"the book's order", kCandles, true},
        {"other candles of the same lengths",
         {"r7_candle_long", "r6_candle_short", "r2_candle_short", "r3_candle_long", "r4_candle_short",
          "r5_candle_long"},
         true},
        {"the first two swapped",
         {"r2_candle_short", "r3_candle_long", "r4_candle_short", "r5_candle_long", "r6_candle_short",
          "r7_candle_long"},
         false},
        {"the long ones first",
         {"r3_candle_long", "r5_candle_long", "r7_candle_long", "r2_candle_short", "r4_candle_short",
          "r6_candle_short"},
         false},
        {"the last holder empty",
         {"r3_candle_long", "r2_candle_short", "r4_candle_short", "r5_candle_long", "r6_candle_short", ""},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MirrorHouse t;
        t.g.enter();
        t.give(kCandles);
        t.enterPuzzle();
        for (int i = 0; i < 6; ++i) t.set(i, c.candles[static_cast<size_t>(i)]);
        EXPECT_EQ(t.g.record()->R8_MIRROR_PUZZLE, c.solved);
        EXPECT_EQ(t.saved(), c.candles);
        for (int i = 0; i < 6; ++i) {
            const std::string& id = c.candles[static_cast<size_t>(i)];
            // A candle of the wrong length is taken and shown all the same, here and on the ledge.
            EXPECT_EQ(t.shows(i, false), lengthOf(id)) << "holder " << i;
            EXPECT_EQ(t.shows(i, true), lengthOf(id)) << "holder " << i;
            if (!id.empty()) {
                EXPECT_TRUE(t.used(id) && !t.held(id)) << id;
            }
        }
        EXPECT_EQ(t.g.clip(kSetSound), 6u - (c.candles.back().empty() ? 1u : 0u));
        t.g.seconds(0.4);
        EXPECT_EQ(t.g.current()->eRoom, ROOM::mirror_puzzle);
        t.g.seconds(0.2);
        EXPECT_EQ(t.g.current()->eRoom, c.solved ? ROOM::room_8 : ROOM::mirror_puzzle);
    }
}

TEST_F(MirrorTest, AFullHolderGivesItsCandleBackAndTakesNoOtherWithTheSameTap) {
    g.enter();
    give({"r3_candle_long", "r2_candle_short", "r1_key_cabinet"});
    enterPuzzle();
    set(0, "r3_candle_long");
    ASSERT_EQ(shows(0, false), "long");

    select("r2_candle_short");
    g.tap(holder(0));
    EXPECT_EQ(shows(0, false), "");
    EXPECT_EQ(shows(0, true), "");
    EXPECT_EQ(saved()[0], "");
    EXPECT_TRUE(held("r3_candle_long"));
    // Back in the bar it is no longer used up, in memory or in the record.
    EXPECT_FALSE(used("r3_candle_long"));
    EXPECT_FALSE(inventory().thisUsedItem.isContain("r3_candle_long"));
    EXPECT_TRUE(held("r2_candle_short"));
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), inventory().GetCollectItemData("r2_candle_short"));

    const size_t refused = g.clip(kRefuseSound);
    g.tap(holder(0));
    EXPECT_EQ(shows(0, false), "short");
    EXPECT_EQ(saved()[0], "r2_candle_short");
    EXPECT_FALSE(held("r2_candle_short"));
    EXPECT_EQ(g.clip(kRefuseSound), refused);

    // What is no candle, and a tap beside the holders, change nothing; an empty holder with no
    // candle to take is heard refusing, the selected item or none.
    select("r1_key_cabinet");
    g.tap(holder(1));
    EXPECT_EQ(g.clip(kRefuseSound), refused + 1);
    inventory().CURRENT_ITEM_TO_USE(nullptr);
    g.tap(holder(1));
    EXPECT_EQ(g.clip(kRefuseSound), refused + 2);
    select("r1_key_cabinet");
    tapAt(kPuzzle + "/Mirror", {0, 1.0f});
    EXPECT_EQ(shows(1, false), "");
    EXPECT_TRUE(held("r1_key_cabinet"));
    EXPECT_EQ(saved()[1], "");
    EXPECT_EQ(g.current()->eRoom, ROOM::mirror_puzzle);
}

TEST_F(MirrorTest, SolvedAnyTapOnTheCloseUpLeadsBackToTheRoomAndTheHoldersKeepTheirCandles) {
    g.enter();
    give(kCandles);
    enterPuzzle();
    for (int i = 0; i < 6; ++i) set(i, kCandles[static_cast<size_t>(i)]);
    g.seconds(0.6);
    ASSERT_EQ(g.current()->eRoom, ROOM::room_8);

    for (const bool onAHolder : {true, false}) {
        SCOPED_TRACE(onAHolder ? "on a holder" : "on the glass");
        g.go(ROOM::mirror_puzzle);
        if (onAHolder)
            g.tap(holder(0));
        else
            tapAt(kPuzzle + "/Mirror", {0, 1.0f});
        EXPECT_EQ(shows(0, false), "long");
        g.seconds(0.4);
        EXPECT_EQ(g.current()->eRoom, ROOM::mirror_puzzle);
        g.seconds(0.2);
        EXPECT_EQ(g.current()->eRoom, ROOM::room_8);
    }
    EXPECT_FALSE(held("r3_candle_long"));
}

TEST_F(MirrorTest, AfterARestartTheCandlesAreBackInTheirHoldersEachWithItsUseSound) {
    g.enter();
    give(kCandles);
    enterPuzzle();
    set(0, "r3_candle_long");
    set(2, "r4_candle_short");
    set(3, "r6_candle_short");
    set(5, "r7_candle_long");
    g.tap(holder(3));  // taken back
    EXPECT_FALSE(used("r6_candle_short"));
    g.restart();

    EXPECT_EQ(g.clip(kSetSound), 3u);
    const std::vector<std::string> want = {"long", "", "short", "", "", "long"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shows(i, false), want[static_cast<size_t>(i)]) << "holder " << i;
        EXPECT_EQ(shows(i, true), want[static_cast<size_t>(i)]) << "holder " << i;
    }
    EXPECT_FALSE(held("r3_candle_long"));
    EXPECT_TRUE(held("r6_candle_short"));
    EXPECT_FALSE(used("r6_candle_short"));
    EXPECT_FALSE(inventory().thisUsedItem.isContain("r6_candle_short"));
    EXPECT_FALSE(g.record()->R8_MIRROR_PUZZLE);

    // The restored candles count: the other three finish the puzzle.
    enterPuzzle();
    set(1, "r2_candle_short");
    set(3, "r5_candle_long");
    set(4, "r6_candle_short");
    EXPECT_TRUE(g.record()->R8_MIRROR_PUZZLE);
}

TEST_F(MirrorTest, SolvedTheMirrorCracksAStageAtEachTouchToTheCrownAndKeepsItOverARestart) {
    g.enter();
    g.go(ROOM::room_8);
    EXPECT_EQ(stageShown(), 0);
    EXPECT_FALSE(crownShown());
    g.record()->R8_MIRROR_PUZZLE = true;

    struct Step {
        int stage;
        bool crown;
        size_t cracks;
    };
    // The fourth touch finds the mirror at its last stage: nothing more breaks.
    const Step steps[] = {{1, false, 1}, {2, false, 2}, {3, true, 3}, {3, true, 3}};
    for (const Step& s : steps) {
        touchMirror();
        EXPECT_EQ(g.current()->eRoom, ROOM::room_8);
        EXPECT_EQ(g.record()->iR8MirrorPeachIndex, s.stage);
        EXPECT_EQ(stageShown(), s.stage);
        EXPECT_EQ(crownShown(), s.crown);
        EXPECT_EQ(g.clip(kCrackSound), s.cracks);
    }

    g.record()->iR8MirrorPeachIndex = 2;
    g.restart();
    g.go(ROOM::room_8);
    EXPECT_EQ(stageShown(), 2);
    EXPECT_FALSE(crownShown());
    touchMirror();
    EXPECT_TRUE(crownShown());
    g.restart();
    g.go(ROOM::room_8);
    EXPECT_EQ(stageShown(), 3);
    ASSERT_TRUE(crownShown());
    g.tap(kMirror + "/r8_crown");
    EXPECT_TRUE(held("r8_crown"));
    g.restart();
    g.go(ROOM::room_8);
    EXPECT_EQ(stageShown(), 3);
    EXPECT_EQ(g.find(kMirror + "/r8_crown"), nullptr);
}

// A save from elsewhere may hold what the mirror never wrote: an item that is no candle, an id no
// catalogue has, a stage past the last or below the first.
TEST_F(MirrorTest, ADamagedRecordLosesNoItemAndLeavesTheMirrorAStageItHas) {
    struct Case {
        int saved;
        int shown;
        bool crown;
    };
    const Case cases[] = {{7, 3, true}, {-2, 0, false}};
    g.enter();
    give({"r1_key_cabinet"});
    g.record()->R8_MIRROR_SHELL_CANDLE_ID =
        std::vector<std::string>{"r1_key_cabinet", "no_such_item", "", "r5_candle_long", "", ""};
    g.restart();
    EXPECT_TRUE(held("r1_key_cabinet"));
    EXPECT_FALSE(used("r1_key_cabinet"));
    EXPECT_EQ(saved(), (std::vector<std::string>{"", "", "", "r5_candle_long", "", ""}));
    EXPECT_EQ(shows(0, false), "");
    EXPECT_EQ(shows(3, true), "long");

    g.record()->R8_MIRROR_PUZZLE = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        g.record()->iR8MirrorPeachIndex = c.saved;
        g.restart();
        g.go(ROOM::room_8);
        EXPECT_EQ(stageShown(), c.shown);
        EXPECT_EQ(crownShown(), c.crown);
        touchMirror();
        EXPECT_EQ(stageShown(), c.shown == 3 ? 3 : c.shown + 1);
    }
}

// Content that loads and would leave the mirror shut for good is refused.
TEST(MirrorContent, HoldersThatCouldNeverBeRightAreRefused) {
    struct Case {
        const char* what;
        std::string from, to, problem;
    };
    const std::string shell1 = R"("objR8LongCandle": "/Room8/Group/r8_mirror/Candles/Long1",
                      "isLongCandle": false)";
    const Case cases[] = {
        {"a holder without its candles", R"("objShell": "Holder1")", R"("objShell": "Shelf")",
         "LIST_SHELL/1/objShell: a holder's first two children are its short and its long candle"},
        {"two holders on one entry", R"("iShellIndex": 1,)", R"("iShellIndex": 0,)",
         "LIST_SHELL/1/iShellIndex: a second holder on record entry 0"},
        {"four holders want a long candle", shell1,
         R"("objR8LongCandle": "/Room8/Group/r8_mirror/Candles/Long1",
                      "isLongCandle": true)",
         "LIST_LONG_CANLDE_CANBE_ADD: 4 holders want a long candle, 3 long candles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhtest::TempDir d;
        std::filesystem::copy(HH_SOURCE_DIR "/content", d.path() + "/content",
                              std::filesystem::copy_options::recursive);
        const std::string file = "content/scenes/Gameplay/mirror_puzzle.json";
        std::string text = d.read(file);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        d.write(file, text.replace(at, c.from.size(), c.to));
        eng::EngineConfig cfg;
        cfg.contentDir = d.path() + "/content";
        eng::Engine e(cfg);
        std::string all;
        for (const std::string& p : eng::checkContentReport(e).problems) all += p + "\n";
        EXPECT_NE(all.find("content/scenes/Gameplay/mirror_puzzle.json: "), std::string::npos) << all;
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    }
}

}  // namespace
