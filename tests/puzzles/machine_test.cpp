// The machine of the rebirth chamber on the shipped house: its eight parts go in from the inventory,
// the crown only once the four gears are in, the lever starts it when everything is in place, its
// film ends by finishing the machine and opening the cradle with the baby, and the parts and the
// finished machine come back after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "game/core/TheEventManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/reborn/Machine.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kMachine = "/RoomReborn/Group/reborn_machine";
const std::string kCradle = "/RoomReborn/Group/reborn_cradle";
const std::string kLever = kMachine + "/Lever";
const std::string kPanel = "/HUD/Panel";

struct Part {
    const char* item;
    const char* place;  // below the machine
};
const std::vector<Part> kGears = {{"r1_gear_smallest", "GearSmallest"},
                                  {"r3_gear_small", "GearSmall"},
                                  {"r5_gear_mid", "GearMid"},
                                  {"r2_gear_biggest", "GearBiggest"}};
const std::vector<Part> kBottles = {
    {"r6_bottle_eye", "BottleEye"}, {"r7_bottle_blood", "BottleBlood"}, {"r5_bottle_finger", "BottleFinger"}};

class MachineTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    Machine& machine() { return *g.get<Machine>(kMachine); }
    TheCollectedItemManager& inventory() { return *TheCollectedItemManager::GetInstance(); }
    void enterRoom() {
        g.enter();
        g.go(ROOM::room_reborn);
    }
    // The item taken and selected in the bar.
    void select(const std::string& id) {
        CollectedItem* item = inventory().GetCollectItemData(id);
        ASSERT_NE(item, nullptr) << id;
        if (!inventory().thisPlayerCollectedItem.isContain(id))
            TheEventManager::PostEvent_OnCollectItem(item);
        inventory().CURRENT_ITEM_TO_USE(item);
    }
    void give(const std::string& id, const std::string& place) {
        select(id);
        g.tap(kMachine + "/" + place);
    }
    bool used(const std::string& id) { return inventory().thisUsedItem.isContain(id); }
    bool gearShowing(const std::string& place) { return g.get<Gear>(kMachine + "/" + place)->isShowing(); }
    bool turning() {
        for (const Part& p : kGears)
            if (!g.get<Gear>(kMachine + "/" + p.place)->sROTATION) return false;
        return true;
    }
    void giveAll() {
        for (const Part& p : kGears) give(p.item, p.place);
        give("r8_crown", "GearMid");
        for (const Part& p : kBottles) give(p.item, p.place);
    }
    eng::Vec2 leverAt() { return g.find(kLever)->position(); }
    eng::Vec2 end(const char* name) { return g.find(kMachine + "/" + name)->position(); }
};

TEST_F(MachineTest, EveryPartGoesInAndTheLeverRunsTheFilmThatFinishesTheMachineAndOpensTheCradle) {
    enterRoom();
    // Nothing is in place at first: the gears are invisible, the bottles empty, the cradle shut.
    for (const Part& p : kGears) EXPECT_FALSE(gearShowing(p.place)) << p.place;
    for (const Part& p : kBottles) EXPECT_FALSE(g.active(kMachine + "/" + p.place + "/Full")) << p.place;
    EXPECT_FALSE(g.active(kMachine + "/Crown"));
    EXPECT_TRUE(g.active(kMachine + "/StatusIdle"));
    EXPECT_FALSE(g.get<UnitCabinet>(kCradle)->isOpenning());

    // Bottles before gears, and the gears from the biggest: the order does not matter.
    for (const Part& p : kBottles) {
        give(p.item, p.place);
        EXPECT_TRUE(used(p.item)) << p.item;
        EXPECT_TRUE(g.active(kMachine + "/" + p.place + "/Full")) << p.place;
    }
    for (auto p = kGears.rbegin(); p != kGears.rend(); ++p) {
        give(p->item, p->place);
        EXPECT_TRUE(used(p->item)) << p->item;
        EXPECT_TRUE(gearShowing(p->place)) << p->place;
    }
    EXPECT_FALSE(machine().isReadyToStart());
    // The crown is taken wherever the machine is touched once the gears are in: here on a bottle.
    give("r8_crown", "BottleEye");
    EXPECT_TRUE(used("r8_crown"));
    EXPECT_TRUE(g.active(kMachine + "/Crown"));
    EXPECT_TRUE(machine().isReadyToStart());
    EXPECT_EQ(TheCollectedItemManager::SelectedItem(), nullptr);

    g.tap(kLever);
    g.seconds(0.3);
    EXPECT_TRUE(g.get<MoveObject>(kLever)->isON());
    EXPECT_FALSE(turning());
    g.seconds(0.3);
    // Started: the gears turn, the panel is gone, and half a second later the film plays.
    EXPECT_TRUE(machine().isPlaying);
    EXPECT_TRUE(turning());
    EXPECT_FALSE(g.active(kPanel));
    const float angle = g.find(kMachine + "/GearBiggest")->localRotation();
    g.seconds(0.6);
    EXPECT_NE(g.find(kMachine + "/GearBiggest")->localRotation(), angle);
    EXPECT_TRUE(g.get<eng::TimelinePlayer>(kMachine + "/Film")->isPlaying());
    EXPECT_TRUE(g.active(kMachine + "/Film/Clip"));
    EXPECT_FALSE(g.record()->MACHINE_PUZZLE);

    // The film's end calls Finish and opens the cradle.
    ASSERT_TRUE(g.until([&] { return g.record()->MACHINE_PUZZLE; }, 600));
    EXPECT_TRUE(g.get<UnitCabinet>(kCradle)->isOpenning());
    EXPECT_TRUE(g.active(kCradle + "/Open/Inside/reborn_baby"));
    EXPECT_FALSE(g.active(kMachine + "/Film/Clip"));
    EXPECT_FALSE(turning());
    EXPECT_TRUE(g.active(kPanel));
    EXPECT_TRUE(g.logged("MACHINE FINISH"));
    g.tap(kCradle + "/Open/Inside/reborn_baby");
    EXPECT_TRUE(inventory().thisPlayerCollectedItem.isContain("reborn_baby"));
}

TEST_F(MachineTest, TheCrownIsRefusedUntilAllFourGearsShow) {
    enterRoom();
    for (size_t placed = 0; placed <= kGears.size(); ++placed) {
        SCOPED_TRACE(std::to_string(placed) + " gears in");
        for (const char* place : {"GearBiggest", "BottleBlood", "Lever"}) {
            select("r8_crown");
            g.tap(kMachine + "/" + place);
            if (placed < kGears.size()) {
                EXPECT_FALSE(g.active(kMachine + "/Crown")) << place;
                EXPECT_FALSE(used("r8_crown")) << place;
                EXPECT_EQ(TheCollectedItemManager::SelectedItem()->strId, "r8_crown") << place;
            }
        }
        if (placed < kGears.size()) give(kGears[placed].item, kGears[placed].place);
    }
    EXPECT_TRUE(g.active(kMachine + "/Crown"));
    EXPECT_TRUE(used("r8_crown"));
}

TEST_F(MachineTest, AnItemThatFitsNoTouchedPartStaysSelected) {
    struct Case {
        const char* item;
        const char* place;
    };
    const Case cases[] = {
        {"r1_gear_smallest", "GearBiggest"}, {"r2_gear_biggest", "GearSmallest"},
        {"r3_gear_small", "BottleEye"},      {"r6_bottle_eye", "BottleFinger"},
        {"r7_bottle_blood", "GearMid"},      {"r5_bottle_finger", "Lever"},
        {"r6_gem_red", "GearSmall"},         {"r6_gem_red", "BottleBlood"},
    };
    enterRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.place);
        give(c.item, c.place);
        EXPECT_FALSE(used(c.item));
        ASSERT_NE(TheCollectedItemManager::SelectedItem(), nullptr);
        EXPECT_EQ(TheCollectedItemManager::SelectedItem()->strId, c.item);
    }
    for (const Part& p : kGears) EXPECT_FALSE(gearShowing(p.place)) << p.place;
    for (const Part& p : kBottles) EXPECT_FALSE(g.active(kMachine + "/" + p.place + "/Full")) << p.place;
}

// Every tap on the machine is answered: a part that goes in, the lever that moves, or the refusal
// heard when nothing fits where it was touched.
TEST_F(MachineTest, ATapThatPutsNothingInIsHeardRefused) {
    struct Tap {
        const char* selected;  // "" for nothing
        const char* place;     // below the machine; "" for the machine itself
        bool refused;
    };
    const std::vector<Tap> taps = {
        {"", "GearBiggest", true},
        {"", "", true},
        {"r1_gear_smallest", "GearBiggest", true},
        {"r8_crown", "", true},
        {"r6_gem_red", "BottleEye", true},
        {"", "Lever", false},
        {"r6_gem_red", "Lever", false},
        {"r2_gear_biggest", "GearBiggest", false},
        {"r6_bottle_eye", "BottleEye", false},
        {"", "BottleEye", true},
    };
    enterRoom();
    for (const Tap& t : taps) {
        SCOPED_TRACE(std::string(t.selected) + " on " + (*t.place ? t.place : "the machine"));
        if (*t.selected)
            select(t.selected);
        else
            inventory().CURRENT_ITEM_TO_USE(nullptr);
        const size_t before = g.clip("room_touch_locked");
        g.tap(*t.place ? kMachine + "/" + t.place : kMachine);
        EXPECT_EQ(g.clip("room_touch_locked"), before + (t.refused ? 1u : 0u));
        g.seconds(0.7);
    }
    EXPECT_TRUE(used("r2_gear_biggest"));
    EXPECT_TRUE(used("r6_bottle_eye"));
}

// Each part is heard going in as what it is: gears clank, the crown rings, the bottles clink.
TEST_F(MachineTest, EachPartIsHeardGoingInAsWhatItIs) {
    struct Heard {
        const char* item;
        const char* place;  // below the machine; "" for the machine itself
        const char* clip;
    };
    const std::vector<Heard> parts = {
        {"r2_gear_biggest", "GearBiggest", "puzzle_gear_set"},
        {"r5_gear_mid", "GearMid", "puzzle_gear_set"},
        {"r3_gear_small", "GearSmall", "puzzle_gear_set"},
        {"r1_gear_smallest", "GearSmallest", "puzzle_gear_set"},
        {"r8_crown", "", "puzzle_crown_set"},
        {"r6_bottle_eye", "BottleEye", "puzzle_bottle_set"},
        {"r7_bottle_blood", "BottleBlood", "puzzle_bottle_set"},
        {"r5_bottle_finger", "BottleFinger", "puzzle_bottle_set"},
    };
    enterRoom();
    for (const Heard& p : parts) {
        SCOPED_TRACE(p.item);
        const size_t before = g.clip(p.clip);
        select(p.item);
        g.tap(*p.place ? kMachine + "/" + p.place : kMachine);
        EXPECT_TRUE(used(p.item));
        EXPECT_EQ(g.clip(p.clip), before + 1);
    }
    EXPECT_EQ(g.clip("room_key_use"), 0u);
}

TEST_F(MachineTest, TheLeverBeforeEverythingIsInStopsAgainAndAfterTheStartNoLongerMoves) {
    enterRoom();
    EXPECT_EQ(leverAt(), end("LeverOff"));
    // Not ready: the lever goes to its on end, and the machine stops again without starting.
    g.tap(kLever);
    g.seconds(0.7);
    EXPECT_EQ(leverAt(), end("LeverOn"));
    EXPECT_FALSE(machine().isPlaying);
    EXPECT_FALSE(turning());
    EXPECT_TRUE(g.active(kPanel));
    // The next push sends it back; that alone starts nothing either.
    g.tap(kLever);
    g.seconds(0.7);
    EXPECT_EQ(leverAt(), end("LeverOff"));
    EXPECT_FALSE(machine().isPlaying);

    giveAll();
    g.tap(kLever);
    g.seconds(0.7);
    ASSERT_TRUE(machine().isPlaying);
    EXPECT_EQ(leverAt(), end("LeverOn"));
    // Started once, the lever stays put, during the film and after it.
    g.tap(kLever);
    g.seconds(0.5);
    EXPECT_EQ(leverAt(), end("LeverOn"));
    ASSERT_TRUE(g.until([&] { return g.record()->MACHINE_PUZZLE; }, 600));
    g.tap(kLever);
    g.seconds(0.5);
    EXPECT_EQ(leverAt(), end("LeverOn"));
    EXPECT_TRUE(machine().isPlaying);
}

TEST_F(MachineTest, PartsInPlaceAndTheFinishedMachineComeBackAfterARestart) {
    enterRoom();
    give("r5_gear_mid", "GearMid");
    give("r2_gear_biggest", "GearBiggest");
    give("r7_bottle_blood", "BottleBlood");
    g.restart();
    g.go(ROOM::room_reborn);
    for (const Part& p : kGears) {
        const bool in = std::string(p.item) == "r5_gear_mid" || std::string(p.item) == "r2_gear_biggest";
        EXPECT_EQ(gearShowing(p.place), in) << p.place;
    }
    for (const Part& p : kBottles)
        EXPECT_EQ(g.active(kMachine + "/" + p.place + "/Full"), std::string(p.item) == "r7_bottle_blood")
            << p.place;
    EXPECT_FALSE(g.active(kMachine + "/Crown"));

    // The rest in, the machine run to its end; after the next start it is done for good.
    for (const Part& p : kGears)
        if (!gearShowing(p.place)) give(p.item, p.place);
    give("r8_crown", "GearSmall");
    give("r6_bottle_eye", "BottleEye");
    give("r5_bottle_finger", "BottleFinger");
    g.tap(kLever);
    ASSERT_TRUE(g.until([&] { return g.record()->MACHINE_PUZZLE; }, 600));
    g.restart();
    g.go(ROOM::room_reborn);
    EXPECT_TRUE(machine().isFinish);
    EXPECT_TRUE(g.active(kMachine + "/StatusDone"));
    EXPECT_FALSE(g.active(kMachine + "/StatusIdle"));
    EXPECT_TRUE(g.active(kMachine + "/Crown"));
    for (const Part& p : kGears) EXPECT_TRUE(gearShowing(p.place)) << p.place;
    // The machine has drunk the bottles.
    for (const Part& p : kBottles) EXPECT_FALSE(g.active(kMachine + "/" + p.place + "/Full")) << p.place;
    EXPECT_TRUE(g.get<UnitCabinet>(kCradle)->isOpenning());
    // Touches do nothing now.
    g.tap(kLever);
    g.seconds(0.7);
    EXPECT_EQ(leverAt(), end("LeverOff"));
    EXPECT_FALSE(machine().isPlaying);
    EXPECT_TRUE(g.active(kPanel));
}

}  // namespace
