// The weighing scale on the shipped house: the study's secret cabinet opens it, an animal selected
// in the inventory goes onto the empty place tapped and a filled place gives its animal back, the
// beam leans to the heavier pan, and both pans full and even open the cabinet on the biggest gear.
// The places and the solved state come back after a restart.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/checks.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "game/core/TheEventManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/secret_cabin/MiniTrack.h"
#include "game/puzzles/secret_cabin/ScaleBeam.h"
#include "game/puzzles/secret_cabin/SecrectCabinetPuzzle.h"
#include "game/puzzles/secret_cabin/SecretCabin.h"
#include "puzzles/puzzle_support.h"
#include "support/temp_content.h"

namespace {

using hhpuzzle::ROOM;
namespace fs = std::filesystem;

const std::string kPuzzle = "/RoomScale/Group/Puzzle";
const std::string kOpener = "/Room2/Group/r2_secret_cabin";
const std::string kClink = "puzzle_scale_clink";

// An animal and the place it goes on (0-3 the left pan, 4-7 the right).
using Move = std::pair<const char*, int>;
// Horse 8, goat 6, cat 3, frog 1 against bat 7, rabbit 5, fox 4, crow 2.
const std::vector<Move> kBalanced{{"r4_animal_horse", 0}, {"r5_animal_goat", 1}, {"r1_animal_cat", 2},
                                  {"r1_animal_frog", 3},  {"r8_animal_bat", 4},  {"r7_animal_rabbit", 5},
                                  {"r2_animal_fox", 6},   {"r6_animal_crow", 7}};

std::string PlacePath(int i) {
    return kPuzzle + "/Pan" + std::to_string(i / 4) + "/Place" + std::to_string(i);
}

class SecretCabinTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    SecrectCabinetPuzzle& scale() { return *g.get<SecrectCabinetPuzzle>(kPuzzle); }
    MiniTrack& place(int i) { return *g.get<MiniTrack>(PlacePath(i)); }
    TheCollectedItemManager& inventory() { return *TheCollectedItemManager::GetInstance(); }
    SecretCabin& cabin() { return *g.get<SecretCabin>(kOpener); }
    std::string standing(int i) {
        CollectedItem* item = place(i).DATA();
        return item ? item->strId : std::string();
    }
    std::string recorded(int i) { return (*g.record()->R2_MINI_TRACK_ANIMAL_ID)[static_cast<size_t>(i)]; }
    bool held(const std::string& id) { return inventory().thisPlayerCollectedItem.isContain(id); }
    bool used(const std::string& id) { return inventory().thisUsedItem.isContain(id); }
    // Into the inventory as a pick-up gives it, and selected in the bar.
    void select(const std::string& id) {
        CollectedItem* item = inventory().GetCollectItemData(id);
        ASSERT_NE(item, nullptr) << id;
        if (!held(id)) TheEventManager::PostEvent_OnCollectItem(item);
        inventory().CURRENT_ITEM_TO_USE(item);
    }
    void put(const Move& m) {
        select(m.first);
        g.tap(PlacePath(m.second));
    }
    void enterScale() {
        g.enter();
        g.go(ROOM::room_2);
        g.tap(kOpener);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::room_secret_cabin);
    }
    float beam() { return g.find(kPuzzle + "/Beam")->localRotation(); }
    float panY(int pan) { return g.find(kPuzzle + "/Pan" + std::to_string(pan))->position().y; }
    // Log lines from `mark` (a count of lines) on.
    size_t mark() const { return g.engine->logLines().size(); }
    bool loggedSince(size_t from, const std::string& line) const {
        const std::vector<std::string>& lines = g.engine->logLines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(line) != std::string::npos) return true;
        return false;
    }
    bool shows(const std::string& path) {
        const eng::SpriteRenderer* r = g.get<eng::SpriteRenderer>(path);
        return r && r->enabled() && r->sprite;
    }
};

TEST_F(SecretCabinTest, TheCabinetOpensTheScaleUntilItIsSolvedAndThenShowsItsDoorOpen) {
    g.enter();
    g.go(ROOM::room_2);
    EXPECT_FALSE(g.active(kOpener + "/Inside"));
    const size_t touches = g.clip("room_touch_wood");
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_secret_cabin);
    EXPECT_EQ(g.clip("room_touch_wood"), touches + 1);
    // Both room buttons lead back to the study; the scale offers no skip.
    EXPECT_FALSE(g.active("/HUD/Panel/buSkipPuzzle"));
    g.tap("/HUD/Panel/buGoToNextRoom");
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);

    // Solved, the cabinet stays in the study and shows its door open with the gear each visit.
    g.record()->SECRET_CABINET_PUZZLE = true;
    g.go(ROOM::room_3);
    g.go(ROOM::room_2);
    EXPECT_TRUE(g.get<eng::Animator>(kOpener + "/Door")->GetBool("finish"));
    EXPECT_TRUE(g.active(kOpener + "/Inside/r2_gear_biggest"));
    g.tap(kOpener + "/Inside/r2_gear_biggest");
    EXPECT_TRUE(held("r2_gear_biggest"));
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);
    EXPECT_EQ(g.clip("room_touch_wood"), touches + 2);
}

TEST_F(SecretCabinTest, TheEightAnimalsInBalanceOpenTheCabinetOnTheBiggestGear) {
    enterScale();
    for (const Move& m : kBalanced) {
        SCOPED_TRACE(m.first);
        put(m);
        EXPECT_EQ(standing(m.second), m.first);
        EXPECT_EQ(recorded(m.second), m.first);
        EXPECT_FALSE(held(m.first));
        EXPECT_TRUE(used(m.first));
        EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
        // The weight stands beside the animal, in the scale's room and on the study's small scale.
        EXPECT_TRUE(shows(PlacePath(m.second) + "/Icon"));
        EXPECT_TRUE(shows(PlacePath(m.second) + "/Value"));
        EXPECT_TRUE(shows(kOpener + "/Scale/Pan" + std::to_string(m.second / 4) + "/Place" +
                          std::to_string(m.second) + "/Icon"));
    }
    EXPECT_EQ(place(0).iWeight, 8);
    EXPECT_EQ(place(7).iWeight, 2);
    EXPECT_TRUE(g.record()->SECRET_CABINET_PUZZLE);
    EXPECT_TRUE(g.logged("Sum1: 18"));
    EXPECT_TRUE(g.logged("Sum2: 18"));
    // Solved, the scale takes no more taps.
    const size_t clinks = g.clip(kClink);
    g.tap(PlacePath(0));
    EXPECT_EQ(standing(0), "r4_animal_horse");
    EXPECT_EQ(g.clip(kClink), clinks);

    g.seconds(0.4);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_secret_cabin);
    g.seconds(0.2);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);
    // The door swings from shut, the gear appearing once it is out of the way.
    EXPECT_TRUE(g.get<eng::Animator>(kOpener + "/Door")->GetBool("open"));
    EXPECT_FALSE(g.get<eng::Animator>(kOpener + "/Door")->GetBool("finish"));
    EXPECT_FALSE(g.active(kOpener + "/Inside"));
    g.seconds(0.9);
    EXPECT_TRUE(g.active(kOpener + "/Inside/r2_gear_biggest"));
    g.tap(kOpener + "/Inside/r2_gear_biggest");
    EXPECT_TRUE(held("r2_gear_biggest"));
}

// Placements that leave the scale as it is: the cases differ only in what is placed where.
TEST_F(SecretCabinTest, PlacementsThatDoNotBalanceLeaveTheScaleUnsolved) {
    struct Case {
        const char* what;
        std::vector<Move> moves;
        // The sums logged by the balance test, or none when it stopped at an empty place.
        const char* sums;
    };
    const Case cases[] = {
        {"full but uneven",
         {{"r4_animal_horse", 0},
          {"r8_animal_bat", 1},
          {"r5_animal_goat", 2},
          {"r7_animal_rabbit", 3},
          {"r2_animal_fox", 4},
          {"r1_animal_cat", 5},
          {"r6_animal_crow", 6},
          {"r1_animal_frog", 7}},
         "Sum1: 26"},
        {"seven of eight, the pans even so far",
         {{"r4_animal_horse", 0},
          {"r5_animal_goat", 1},
          {"r1_animal_cat", 2},
          {"r8_animal_bat", 4},
          {"r7_animal_rabbit", 5},
          {"r2_animal_fox", 6},
          {"r1_animal_frog", 7}},
         nullptr},
        {"only the right pan",
         {{"r4_animal_horse", 4}, {"r5_animal_goat", 5}, {"r1_animal_cat", 6}, {"r1_animal_frog", 7}},
         nullptr},
    };
    enterScale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 8; ++i) place(i).DATA(nullptr);
        const size_t from = mark();
        for (const Move& m : c.moves) put(m);
        for (const Move& m : c.moves) EXPECT_EQ(standing(m.second), m.first);
        EXPECT_FALSE(g.record()->SECRET_CABINET_PUZZLE);
        EXPECT_EQ(loggedSince(from, "Sum1: "), c.sums != nullptr);
        if (c.sums) {
            EXPECT_TRUE(loggedSince(from, c.sums));
        }
        g.seconds(0.7);
        EXPECT_EQ(g.current()->eRoom, ROOM::room_secret_cabin);
    }
}

TEST_F(SecretCabinTest, OnlyAnimalsOfTheTableGoOnAndOnlyOnAnEmptyPlace) {
    enterScale();
    // Something that is not an animal: the tap clinks and nothing moves.
    select("r1_key_cabinet");
    const size_t clinks = g.clip(kClink);
    g.tap(PlacePath(2));
    EXPECT_EQ(g.clip(kClink), clinks + 1);
    EXPECT_EQ(standing(2), "");
    EXPECT_TRUE(held("r1_key_cabinet"));
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_cabinet");
    EXPECT_FALSE(shows(PlacePath(2) + "/Icon"));
    EXPECT_FALSE(shows(PlacePath(2) + "/Value"));
    // Beside the scale (the wall takes no taps) nothing sounds at all.
    g.engine->injectInput({eng::InputEvent::PointerDown, {20, 300}});
    g.frames(1);
    g.engine->injectInput({eng::InputEvent::PointerUp, {20, 300}});
    g.frames(1);
    EXPECT_EQ(g.clip(kClink), clinks + 1);
    // An empty place tapped with nothing selected only clinks.
    inventory().CURRENT_ITEM_TO_USE(nullptr);
    g.tap(PlacePath(2));
    EXPECT_EQ(g.clip(kClink), clinks + 2);
    EXPECT_EQ(standing(2), "");
}

TEST_F(SecretCabinTest, AFilledPlaceGivesItsAnimalBackAndTheSelectedItemStaysInHand) {
    enterScale();
    // Full but uneven: the cat and the crow change pans to balance it.
    const std::vector<Move> uneven{{"r4_animal_horse", 0}, {"r5_animal_goat", 1}, {"r6_animal_crow", 2},
                                   {"r1_animal_frog", 3},  {"r8_animal_bat", 4},  {"r7_animal_rabbit", 5},
                                   {"r2_animal_fox", 6},   {"r1_animal_cat", 7}};
    for (const Move& m : uneven) put(m);
    EXPECT_FALSE(g.record()->SECRET_CABINET_PUZZLE);
    EXPECT_TRUE(g.logged("Sum1: 17"));

    // A filled place tapped with an item selected gives its own animal back; the selected item stays
    // selected and is not placed.
    select("r1_key_cabinet");
    g.tap(PlacePath(2));
    EXPECT_EQ(standing(2), "");
    EXPECT_EQ(recorded(2), "");
    EXPECT_TRUE(held("r6_animal_crow"));
    // Back in hand it is no longer used up, in memory and in the record.
    EXPECT_FALSE(used("r6_animal_crow"));
    EXPECT_FALSE(g.record()->CheckPlayerUsedItem("r6_animal_crow"));
    EXPECT_TRUE(g.record()->CheckPlayerCollectedItem("r6_animal_crow"));
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_cabinet");
    EXPECT_FALSE(shows(PlacePath(2) + "/Icon"));
    EXPECT_FALSE(shows(kOpener + "/Scale/Pan0/Place2/Icon"));

    // So with an animal selected: the cat comes off, the crow stays in hand.
    select("r6_animal_crow");
    g.tap(PlacePath(7));
    EXPECT_TRUE(held("r1_animal_cat"));
    EXPECT_EQ(standing(7), "");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r6_animal_crow");
    // Put back the other way round, the balance test runs again and opens the cabinet.
    const size_t from = mark();
    put({"r1_animal_cat", 2});
    EXPECT_FALSE(loggedSince(from, "Sum1: "));
    put({"r6_animal_crow", 7});
    EXPECT_TRUE(loggedSince(from, "Sum1: 18"));
    EXPECT_TRUE(g.record()->SECRET_CABINET_PUZZLE);
    EXPECT_TRUE(used("r6_animal_crow"));
    EXPECT_FALSE(held("r6_animal_crow"));
}

TEST_F(SecretCabinTest, TheFirstTapOnTheScalePlaysTheScareAndLaterTapsDoNot) {
    enterScale();
    const size_t shakes = g.count("vibrate");
    g.tap(kPuzzle + "/Stand");
    EXPECT_EQ(g.count("vibrate"), shakes + 1);
    EXPECT_TRUE(g.active("/RoomScale/Group/Film/Clip"));
    g.seconds(1.5);
    EXPECT_FALSE(g.active("/RoomScale/Group/Film/Clip"));
    put(kBalanced[0]);
    g.tap(kPuzzle + "/Stand");
    EXPECT_EQ(g.count("vibrate"), shakes + 1);
}

TEST_F(SecretCabinTest, TheBeamLeansToTheHeavierPanAndLevelsWhenTheyWeighTheSame) {
    struct Case {
        const char* what;
        std::vector<Move> moves;
        float degrees;  // positive: the left pan down
    };
    const Case cases[] = {
        {"empty", {}, 0},
        {"the horse alone on the left, as far as it leans", {{"r4_animal_horse", 0}}, 12},
        {"the frog alone on the right", {{"r1_animal_frog", 5}}, -2},
        {"cat against fox", {{"r1_animal_cat", 1}, {"r2_animal_fox", 6}}, -2},
        {"goat against rabbit and frog",
         {{"r5_animal_goat", 3}, {"r7_animal_rabbit", 4}, {"r1_animal_frog", 7}},
         0},
    };
    enterScale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 8; ++i)
            if (CollectedItem* animal = place(i).DATA()) {
                TheEventManager::PostEvent_OnCollectItem(animal);
                place(i).DATA(nullptr);
            }
        for (const Move& m : c.moves) put(m);
        g.seconds(2);
        EXPECT_NEAR(beam(), c.degrees, 0.05f);
        if (c.degrees > 0) {
            EXPECT_LT(panY(0), panY(1));
        }
        if (c.degrees < 0) {
            EXPECT_GT(panY(0), panY(1));
        }
        if (c.degrees == 0) {
            EXPECT_NEAR(panY(0), panY(1), 1e-4f);
        }
    }
}

TEST_F(SecretCabinTest, AfterARestartTheAnimalsStandOnTheirPlacesAndNotInTheInventory) {
    enterScale();
    const std::vector<Move> some{kBalanced[0], kBalanced[3], kBalanced[6]};
    for (const Move& m : some) put(m);
    g.restart();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::string want;
        for (const Move& m : some)
            if (m.second == i) want = m.first;
        EXPECT_EQ(standing(i), want);
        EXPECT_EQ(recorded(i), want);
        EXPECT_EQ(shows(PlacePath(i) + "/Icon"), !want.empty());
        EXPECT_EQ(
            shows(kOpener + "/Scale/Pan" + std::to_string(i / 4) + "/Place" + std::to_string(i) + "/Icon"),
            !want.empty());
        if (!want.empty()) {
            EXPECT_FALSE(held(want));
        }
    }
    // Horse and frog (9) against the fox (4): the small scale in the study already leans.
    g.go(ROOM::room_2);
    EXPECT_NEAR(g.find(kOpener + "/Scale/Beam")->localRotation(), 10.0f, 0.05f);
    // The rest goes on after the restart and solves it.
    g.tap(kOpener);
    g.frames(1);
    ASSERT_EQ(g.current()->eRoom, ROOM::room_secret_cabin);
    for (const Move& m : kBalanced)
        if (standing(m.second).empty()) put(m);
    for (const Move& m : kBalanced) EXPECT_EQ(standing(m.second), m.first);
    EXPECT_TRUE(g.record()->SECRET_CABINET_PUZZLE);
}

TEST_F(SecretCabinTest, TheSolvedScaleStaysSolvedAfterARestart) {
    enterScale();
    for (const Move& m : kBalanced) put(m);
    g.seconds(2);
    g.restart();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(g.record()->SECRET_CABINET_PUZZLE);
    g.go(ROOM::room_2);
    EXPECT_TRUE(g.get<eng::Animator>(kOpener + "/Door")->GetBool("finish"));
    EXPECT_TRUE(g.active(kOpener + "/Inside/r2_gear_biggest"));
    g.tap(kOpener);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_2);
    // Its own room, reached anyway, ignores taps.
    g.go(ROOM::room_secret_cabin);
    const size_t clinks = g.clip(kClink);
    g.tap(PlacePath(0));
    EXPECT_EQ(g.clip(kClink), clinks);
    EXPECT_EQ(standing(0), "r4_animal_horse");
}

// Saves the scale never wrote: a record from before the places were kept, and places naming an item
// that is not an animal of the table or no item at all. The scale starts empty there and keeps what
// is put on it.
TEST_F(SecretCabinTest, AnOddRecordGivesAnEmptyScaleThatStillKeepsItsPlaces) {
    struct Case {
        const char* what;
        bool withList;
        const char* entry;
    };
    const Case cases[] = {
        {"no list of places", false, ""},
        {"a place holding a key", true, "r1_key_cabinet"},
        {"a place holding nothing the house knows", true, "r9_ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhpuzzle::House house;
        house.enter();
        if (c.withList)
            (*house.record()->R2_MINI_TRACK_ANIMAL_ID)[1] = c.entry;
        else
            house.record()->R2_MINI_TRACK_ANIMAL_ID.reset();
        house.restart();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(house.record()->R2_MINI_TRACK_ANIMAL_ID);
        EXPECT_EQ(house.get<MiniTrack>(PlacePath(1))->DATA(), nullptr);
        EXPECT_EQ(house.get<MiniTrack>(PlacePath(1))->iWeight, 0);
        house.go(ROOM::room_secret_cabin);
        CollectedItem* cat = TheCollectedItemManager::GetInstance()->GetCollectItemData("r1_animal_cat");
        TheEventManager::PostEvent_OnCollectItem(cat);
        TheCollectedItemManager::GetInstance()->CURRENT_ITEM_TO_USE(cat);
        house.tap(PlacePath(1));
        EXPECT_EQ(house.record()->R2_MINI_TRACK_ANIMAL_ID->size(), 8u);
        EXPECT_EQ((*house.record()->R2_MINI_TRACK_ANIMAL_ID)[1], "r1_animal_cat");
    }
}

// The scale's content as a new author might break it: each is refused with the file, the field and
// the reason.
TEST(SecretCabinContent, AScaleThatCouldNotWorkIsRefused) {
    struct Case {
        const char* what;
        std::string from, to;
        std::string problem;
    };
    const std::string file = "content/scenes/Gameplay/room_secret_cabin.json: ";
    const std::string puzzle = "/objects/0/edit/Group/children/0/components/0/";
    const Case cases[] = {
        {"a place left out", ",\n                    \"Pan1/Place7\"", "",
         puzzle + "LIST_MINI_TRACK: the scale has 8 places, two pans of 4"},
        {"two places keeping one entry", "\"iIndex\": 7", "\"iIndex\": 6",
         "two places keep entry 6 of the record"},
        {"a place past the record's list", "\"iIndex\": 7", "\"iIndex\": 8",
         "iIndex: the record keeps the scale's places 0 to 7"},
        {"an odd total weight", "\"iWeight\": 1,", "\"iWeight\": 2,",
         puzzle + "LIST_CONFIG_WEIGHT: no four animals of the table weigh as much as four others"},
        {"an animal in two rows", "\"prefab:r8_animal_bat\"", "\"prefab:r7_animal_rabbit\"",
         puzzle + "LIST_CONFIG_WEIGHT/7/thisAnimal: 'r7_animal_rabbit' has two rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhtest::TempDir d;
        fs::copy(HH_SOURCE_DIR "/content", d.path() + "/content", fs::copy_options::recursive);
        std::string text = d.read("content/scenes/Gameplay/room_secret_cabin.json");
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        ASSERT_EQ(text.find(c.from, at + 1), std::string::npos) << c.from;
        d.write("content/scenes/Gameplay/room_secret_cabin.json", text.replace(at, c.from.size(), c.to));
        eng::EngineConfig cfg;
        cfg.contentDir = d.path() + "/content";
        cfg.dataDir = d.path() + "/data";
        eng::Engine e(cfg);
        std::string all;
        bool found = false;
        for (const std::string& p : eng::checkContentReport(e).problems) {
            all += "\n  " + p;
            found = found || (p.rfind(file, 0) == 0 && p.find(c.problem) != std::string::npos);
        }
        EXPECT_TRUE(found) << "missing: " << c.problem << "\nproblems:" << all;
    }
}

}  // namespace
