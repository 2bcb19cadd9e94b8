// The evil gate on the shipped house: four red candles set into its holders, in any order, let the
// gate open; the open gate takes the baby figure, which starts the closing film with the heads-up
// display hidden until the film's end brings it back, shuts the gate and opens the altar with the
// main door key. Candles and the finished gate come back after a restart, also when the game ended
// while the film ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TheEventManager.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/evil_gate/EvilGate.h"
#include "game/puzzles/evil_gate/ShellRedCandle.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kGroup = "/RoomEvilGate/Group";
const std::string kGate = kGroup + "/gate_body";
const std::string kAltar = kGroup + "/gate_altar";
const std::string kKey = kAltar + "/Open/Inside/gate_key_main";
const std::string kPanel = "/HUD/Panel";
const std::vector<std::string> kCandles{"r6_candle_red", "r7_candle_red", "r8_candle_red",
                                        "reborn_candle_red"};

struct Gate : hhpuzzle::House {
    TheCollectedItemManager& inventory() { return *TheCollectedItemManager::GetInstance(); }
    CollectedItem* item(const std::string& id) {
        CollectedItem* found = inventory().GetCollectItemData(id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    bool held(const std::string& id) { return inventory().thisPlayerCollectedItem.isContain(id); }
    bool used(const std::string& id) { return inventory().thisUsedItem.isContain(id); }
    // The candles and the baby in the bar, standing before the gate.
    void arrive() {
        enter();
        for (const std::string& id : kCandles) TheEventManager::PostEvent_OnCollectItem(item(id));
        TheEventManager::PostEvent_OnCollectItem(item("reborn_baby"));
        go(ROOM::room_evil_gate);
    }
    void select(const std::string& id) { inventory().CURRENT_ITEM_TO_USE(id.empty() ? nullptr : item(id)); }
    std::string holder(int i) { return kGroup + "/gate_holder_" + std::to_string(i); }
    ShellRedCandle& shell(int i) { return *get<ShellRedCandle>(holder(i)); }
    bool standing(int i) { return find(holder(i) + "/Candle")->activeSelf(); }
    void setCandle(const std::string& id, int i) {
        select(id);
        tap(holder(i));
    }
    EvilGate& gate() { return *get<EvilGate>(kGate); }
    bool gateOpen() { return get<UnitCabinet>(kGate)->isOpenning(); }
    bool babyShown() { return find(kGate + "/Open/Baby")->activeInHierarchy(); }
    bool altarOpen() { return get<UnitCabinet>(kAltar)->isOpenning(); }
    bool panelShown() { return find(kPanel)->activeSelf(); }
};

// Which candle goes into which holder, one after the other.
struct Placing {
    const char* name;
    std::vector<std::pair<int, int>> candleToHolder;
};

class GateOrder : public ::testing::TestWithParam<Placing> {};

TEST_P(GateOrder, FourCandlesInAnyOrderOpenTheGateAndOnlyThenDoesItTakeTheBaby) {
    Gate g;
    g.arrive();
    const auto& steps = GetParam().candleToHolder;
    for (size_t n = 0; n < steps.size(); ++n) {
        // Short of four, the gate neither opens nor takes the baby, whatever is selected.
        for (const char* selected : {"reborn_baby", ""}) {
            g.select(selected);
            g.tap(kGate);
            EXPECT_FALSE(g.gateOpen()) << "with " << n << " candles";
            EXPECT_TRUE(g.held("reborn_baby"));
        }
        const auto [candle, at] = steps[n];
        const size_t sets = g.clip("puzzle_red_candle_set");
        g.setCandle(kCandles[static_cast<size_t>(candle)], at);
        EXPECT_TRUE(g.standing(at));
        // Every candle is heard going into its iron holder.
        EXPECT_EQ(g.clip("puzzle_red_candle_set"), sets + 1);
        EXPECT_EQ(g.record()->EVILGATE_SHELL_RED_CANDLE_ID->at(static_cast<size_t>(at)),
                  kCandles[static_cast<size_t>(candle)]);
        EXPECT_TRUE(g.used(kCandles[static_cast<size_t>(candle)]));
        EXPECT_FALSE(g.held(kCandles[static_cast<size_t>(candle)]));
    }
    EXPECT_TRUE(g.gate().isFullCandle());
    // Four standing stay: a tap on a holder takes nothing back.
    g.select("");
    g.tap(g.holder(steps.front().second));
    EXPECT_TRUE(g.standing(steps.front().second));
    EXPECT_TRUE(g.gate().isFullCandle());

    const size_t creaks = g.clip("prop_gate_iron");
    g.tap(kGate);
    EXPECT_TRUE(g.gateOpen());
    EXPECT_EQ(g.clip("prop_gate_iron"), creaks + 1);
    EXPECT_FALSE(g.babyShown());
    // Open, a tap without the baby shuts it again, and the next opens it.
    g.select("r6_mainbook");
    g.tap(kGate);
    EXPECT_FALSE(g.gateOpen());
    EXPECT_EQ(g.clip("prop_gate_iron"), creaks + 2);
    g.tap(kGate);
    EXPECT_TRUE(g.gateOpen());

    g.select("reborn_baby");
    g.tap(kGate);
    EXPECT_TRUE(g.record()->EVIL_GATE_FINISH);
    EXPECT_TRUE(g.used("reborn_baby"));
    EXPECT_FALSE(g.held("reborn_baby"));
    EXPECT_EQ(g.inventory().CURRENT_ITEM_TO_USE(), nullptr);
    // The figure stays in the gate for the film.
    EXPECT_TRUE(g.babyShown());
    EXPECT_EQ(g.count("sound", "\"clip\":\"film_gate_close\""), 1u);
}

INSTANTIATE_TEST_SUITE_P(EvilGate, GateOrder,
                         ::testing::Values(Placing{"InOrder", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                                           Placing{"Backwards", {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
                                           Placing{"Crossed", {{3, 1}, {1, 3}, {0, 2}, {2, 0}}}),
                         [](const ::testing::TestParamInfo<Placing>& p) {
                             return std::string(p.param.name);
                         });

TEST(EvilGate, AHolderTakesOnlyRedCandlesAndGivesItsCandleBackWhileTheGateIsShort) {
    Gate g;
    g.arrive();
    // Nothing but a red candle goes in: the book and the baby stay selected and held.
    for (const char* wrong : {"r6_mainbook", "reborn_baby"}) {
        TheEventManager::PostEvent_OnCollectItem(g.item(wrong));
        g.setCandle(wrong, 0);
        EXPECT_FALSE(g.standing(0)) << wrong;
        EXPECT_EQ(g.shell(0).RED_CANDLE(), nullptr);
        EXPECT_TRUE(g.held(wrong));
        EXPECT_EQ(g.inventory().CURRENT_ITEM_TO_USE(), g.item(wrong));
    }
    g.setCandle("r7_candle_red", 0);
    ASSERT_TRUE(g.standing(0));
    // A tap on the filled holder, whatever is selected, gives its candle back; the next tap sets one.
    g.select("r8_candle_red");
    g.tap(g.holder(0));
    EXPECT_FALSE(g.standing(0));
    EXPECT_TRUE(g.held("r7_candle_red"));
    // Back in the bar it is no longer used up, in memory or in the record.
    EXPECT_FALSE(g.used("r7_candle_red"));
    EXPECT_FALSE(g.record()->CheckPlayerUsedItem("r7_candle_red"));
    EXPECT_TRUE(g.held("r8_candle_red"));
    EXPECT_EQ(g.record()->EVILGATE_SHELL_RED_CANDLE_ID->at(0), "");
    g.tap(g.holder(0));
    EXPECT_TRUE(g.standing(0));
    EXPECT_EQ(g.shell(0).RED_CANDLE()->strId, "r8_candle_red");
    EXPECT_FALSE(g.held("r8_candle_red"));
}

// A tap that changes nothing at the gate is heard refusing: the gate short of candles, an empty
// holder without a red candle to set, a holder once all four stand. A tap that does something is not.
TEST(EvilGate, ATapThatChangesNothingIsHeardRefused) {
    struct Tap {
        const char* selected;  // "" for nothing
        int holder;            // -1 for the gate itself
        bool refused;
    };
    const std::vector<Tap> taps = {
        {"", -1, true},
        {"reborn_baby", -1, true},
        {"", 0, true},
        {"reborn_baby", 0, true},
        {"r6_candle_red", 0, false},
        {"", 0, false},  // gives the candle back
        {"r6_candle_red", 0, false},
        {"r7_candle_red", 1, false},
        {"r8_candle_red", 2, false},
        {"reborn_candle_red", 3, false},
        {"", 3, true},
        {"", -1, false},  // opens the gate
    };
    Gate g;
    g.arrive();
    for (const Tap& t : taps) {
        SCOPED_TRACE(std::string(t.selected) + " on " + (t.holder < 0 ? "the gate" : g.holder(t.holder)));
        g.select(t.selected);
        const size_t before = g.clip("room_touch_locked");
        g.tap(t.holder < 0 ? kGate : g.holder(t.holder));
        EXPECT_EQ(g.clip("room_touch_locked"), before + (t.refused ? 1u : 0u));
    }
    EXPECT_TRUE(g.gateOpen());
}

TEST(EvilGate, TheFilmHidesTheDisplayUntilItsEndCallsActiveUiThenTheAltarHoldsTheKey) {
    Gate g;
    g.arrive();
    for (int i = 0; i < 4; ++i) g.setCandle(kCandles[static_cast<size_t>(i)], i);
    g.select("");
    g.tap(kGate);
    g.select("reborn_baby");
    ASSERT_TRUE(g.panelShown());
    g.tap(kGate);
    EXPECT_FALSE(g.panelShown());
    EXPECT_FALSE(g.altarOpen());
    // For the whole film the display stays away, and the finished gate takes no taps.
    for (int quarter = 0; quarter < 15; ++quarter) {
        g.seconds(0.25);
        ASSERT_FALSE(g.panelShown()) << "at " << (quarter + 1) * 0.25 << " s";
        ASSERT_FALSE(g.logged("FINISH FILM"));
    }
    g.tap(kGate);
    EXPECT_TRUE(g.gateOpen());
    g.until([&] { return g.panelShown(); }, 60);
    EXPECT_TRUE(g.panelShown());
    EXPECT_TRUE(g.logged("FINISH FILM"));
    EXPECT_FALSE(g.gateOpen());
    EXPECT_TRUE(g.altarOpen());
    g.tap(kKey);
    EXPECT_TRUE(g.held("gate_key_main"));
    // Once finished, the gate stays shut.
    g.tap(kGate);
    EXPECT_FALSE(g.gateOpen());
}

TEST(EvilGate, TheCandlesStandAgainAfterARestartEachUsedAgainAsItIsSetBack) {
    Gate g;
    g.arrive();
    g.setCandle("reborn_candle_red", 2);
    g.setCandle("r6_candle_red", 0);
    g.setCandle("r7_candle_red", 1);
    g.select("");
    g.tap(g.holder(1));  // taken back
    g.restart();
    const size_t uses = g.count("item", "\"action\":\"use\"");
    const size_t sets = g.clip("puzzle_red_candle_set");
    g.go(ROOM::room_evil_gate);
    EXPECT_TRUE(g.standing(0));
    EXPECT_TRUE(g.standing(2));
    EXPECT_FALSE(g.standing(1));
    EXPECT_FALSE(g.standing(3));
    EXPECT_EQ(g.shell(0).RED_CANDLE()->strId, "r6_candle_red");
    EXPECT_EQ(g.shell(2).RED_CANDLE()->strId, "reborn_candle_red");
    EXPECT_EQ(g.count("item", "\"action\":\"use\""), uses + 2);
    EXPECT_EQ(g.clip("puzzle_red_candle_set"), sets + 2);
    EXPECT_FALSE(g.held("r6_candle_red"));
    // The candle taken back is in the bar, unspent, and goes in again.
    EXPECT_TRUE(g.held("r7_candle_red"));
    EXPECT_FALSE(g.used("r7_candle_red"));
    EXPECT_FALSE(g.record()->CheckPlayerUsedItem("r7_candle_red"));
    g.setCandle("r7_candle_red", 1);
    EXPECT_TRUE(g.standing(1));
    EXPECT_FALSE(g.held("r7_candle_red"));
    EXPECT_TRUE(g.used("r7_candle_red"));
    // A restored candle comes out like any other.
    g.select("");
    g.tap(g.holder(2));
    EXPECT_FALSE(g.standing(2));
    EXPECT_TRUE(g.held("reborn_candle_red"));
}

// The finished gate after a restart, when the film had ended and when the game ended during it:
// either way the gate is shut, the altar open with the key, the display shown, taps ignored.
TEST(EvilGate, TheFinishedGateSurvivesARestartAlsoWhenTheGameEndedDuringTheFilm) {
    for (const bool filmEnded : {true, false}) {
        SCOPED_TRACE(filmEnded ? "the film ended" : "the game ended during the film");
        Gate g;
        g.arrive();
        for (int i = 0; i < 4; ++i) g.setCandle(kCandles[static_cast<size_t>(i)], i);
        g.select("");
        g.tap(kGate);
        g.select("reborn_baby");
        g.tap(kGate);
        ASSERT_TRUE(g.record()->EVIL_GATE_FINISH);
        if (filmEnded) g.seconds(4.2);
        g.restart();
        EXPECT_TRUE(g.record()->EVIL_GATE_FINISH);
        g.go(ROOM::room_evil_gate);
        EXPECT_TRUE(g.panelShown());
        EXPECT_FALSE(g.gateOpen());
        EXPECT_TRUE(g.altarOpen());
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(g.standing(i)) << i;
        g.tap(kGate);
        EXPECT_FALSE(g.gateOpen());
        g.tap(kKey);
        EXPECT_TRUE(g.held("gate_key_main"));
    }
}

}  // namespace
