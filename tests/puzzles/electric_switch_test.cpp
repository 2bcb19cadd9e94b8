// The wiring panel on the shipped house: the workshop switch opens it, two terminals tapped in turn
// are joined by a wire, a wrong wiring vanishes a quarter of a second after its last wire and the
// right one sends the game up to the library; solved, the switch is a light switch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/puzzles/electric_switch/ButtonElectric.h"
#include "game/puzzles/electric_switch/ElectricSwitch.h"
#include "game/puzzles/electric_switch/ElectricSwitchPuzzle.h"
#include "game/puzzles/electric_switch/Line.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

const std::string kPanel = "/RoomSwitch/Group/Panel";
const std::string kSwitch = "/Room5/Group/r5_electric_switch";
// The right pairs, as the signs say: left terminal, right terminal.
const std::vector<std::pair<int, int>> kRight = {{0, 1}, {1, 3}, {2, 0}, {3, 2}};
const eng::Color kYellow{1, 0.92156863f, 0.015686275f, 1};

class WiringTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    void enterPanel() {
        g.enter();
        g.go(ROOM::room_5);
        g.tap(kSwitch);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, ROOM::electric_switch_puzzle);
    }
    ElectricSwitchPuzzle& panel() { return *g.get<ElectricSwitchPuzzle>(kPanel); }
    ButtonElectric& terminal(const std::string& n) { return *g.get<ButtonElectric>(kPanel + "/" + n); }
    eng::Color tint(const std::string& n) { return g.get<eng::SpriteRenderer>(kPanel + "/" + n)->color; }
    int wires() {
        int n = 0;
        for (auto& l : panel().LIST_LINE) n += l->isActive();
        return n;
    }
    void wire(const std::string& a, const std::string& b) {
        g.tap(kPanel + "/" + a);
        g.tap(kPanel + "/" + b);
    }
};

TEST_F(WiringTest, TheDoorTogglesWithItsSoundEveryTime) {
    enterPanel();
    for (int i = 0; i < 3; ++i) {
        const size_t heard = g.clip("room_drawer_open");
        const bool wasOpen = g.find(kPanel + "/DoorOpen")->activeSelf();
        g.tap(kPanel + (wasOpen ? "/DoorOpen" : "/DoorClosed"));
        EXPECT_EQ(g.find(kPanel + "/DoorOpen")->activeSelf(), !wasOpen);
        EXPECT_EQ(g.find(kPanel + "/DoorClosed")->activeSelf(), wasOpen);
        EXPECT_EQ(g.clip("room_drawer_open"), heard + 1);
    }
}

TEST_F(WiringTest, PicksDrawWiresAndTheSameTerminalTwiceCancels) {
    enterPanel();
    const size_t taps = g.clip("puzzle_terminal");
    g.tap(kPanel + "/L0");
    EXPECT_EQ(tint("L0"), kYellow);
    g.tap(kPanel + "/L0");
    EXPECT_EQ(tint("L0"), eng::Color::white());
    EXPECT_EQ(wires(), 0);
    EXPECT_EQ(g.clip("puzzle_terminal"), taps + 2);

    wire("L0", "R1");
    EXPECT_EQ(wires(), 1);
    Line& first = *panel().LIST_LINE[0];
    EXPECT_TRUE(first.isCorrect());
    EXPECT_EQ(tint("L0"), kYellow);
    EXPECT_EQ(tint("R1"), kYellow);
    ASSERT_EQ(first.thisLineRenderer->positionCount(), 2);
    EXPECT_EQ(first.thisLineRenderer->points[0], terminal("L0").POS());
    EXPECT_EQ(first.thisLineRenderer->points[1], terminal("R1").POS());
    EXPECT_EQ(panel().objButtonElectric1.get(), nullptr);
}

TEST_F(WiringTest, ThePairingIsDirected) {
    enterPanel();
    // Right to left counts only where the right terminal names the left one as its partner.
    wire("R1", "L0");
    EXPECT_TRUE(panel().LIST_LINE[0]->isCorrect());
    terminal("R3").thisCorrectButtonElectric = nullptr;
    wire("R3", "L1");
    EXPECT_FALSE(panel().LIST_LINE[1]->isCorrect());
    wire("L1", "R3");
    EXPECT_TRUE(panel().LIST_LINE[2]->isCorrect());
}

TEST_F(WiringTest, AWrongWiringVanishesAQuarterSecondAfterItsLastWire) {
    enterPanel();
    wire("L0", "R1");
    wire("L1", "R3");
    wire("L2", "R2");  // wrong
    g.engine->injectInput({eng::InputEvent::PointerMove, {0, 0}});
    // The last wire, then two taps inside the quarter second: picked, nothing drawn.
    eng::Vec2 a, b, c, d;
    ASSERT_TRUE(g.engine->screenPointOf(g.find(kPanel + "/L3"), a));
    ASSERT_TRUE(g.engine->screenPointOf(g.find(kPanel + "/R0"), b));
    ASSERT_TRUE(g.engine->screenPointOf(g.find(kPanel + "/L2"), c));
    ASSERT_TRUE(g.engine->screenPointOf(g.find(kPanel + "/R2"), d));
    for (eng::Vec2 p : {a, b, c, d}) {
        g.engine->injectInput({eng::InputEvent::PointerDown, p});
        g.engine->tick();
        g.engine->injectInput({eng::InputEvent::PointerUp, p});
        g.engine->tick();
    }
    EXPECT_EQ(wires(), 4);
    EXPECT_EQ(panel().objButtonElectric1.get(), &terminal("L2"));
    EXPECT_EQ(panel().objButtonElectric2.get(), &terminal("R2"));
    g.seconds(0.3);
    EXPECT_EQ(wires(), 0);
    EXPECT_EQ(panel().objButtonElectric1.get(), nullptr);
    EXPECT_EQ(panel().objButtonElectric2.get(), nullptr);
    for (const char* t : {"L0", "L1", "L2", "L3", "R0", "R1", "R2", "R3"})
        EXPECT_EQ(tint(t), eng::Color::white()) << t;
    EXPECT_FALSE(g.record()->SWITCH_PUZZLE);
    EXPECT_EQ(g.current()->eRoom, ROOM::electric_switch_puzzle);
}

TEST_F(WiringTest, TheRightWiringClosesTheDoorGoesUpAndTurnsTheSwitchIntoALight) {
    enterPanel();
    g.tap(kPanel + "/DoorClosed");
    for (auto [l, r] : kRight) wire("L" + std::to_string(l), "R" + std::to_string(r));
    EXPECT_TRUE(g.record()->SWITCH_PUZZLE);
    EXPECT_TRUE(panel().isFinish);
    EXPECT_TRUE(g.find(kPanel + "/DoorOpen")->activeSelf());
    g.seconds(0.35);
    EXPECT_TRUE(g.find(kPanel + "/DoorClosed")->activeSelf());
    EXPECT_FALSE(g.find(kPanel + "/DoorOpen")->activeSelf());
    EXPECT_EQ(g.current()->eRoom, ROOM::electric_switch_puzzle);
    g.seconds(1.0);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_6);

    // The panel ignores taps now.
    g.go(ROOM::electric_switch_puzzle);
    g.tap(kPanel + "/L0");
    EXPECT_EQ(panel().objButtonElectric1.get(), nullptr);

    // The switch lights the wall and back, and survives a restart as a light switch.
    g.restart();
    g.go(ROOM::room_5);
    auto* light = g.get<ElectricSwitch>(kSwitch);
    EXPECT_FALSE(g.find("/Room5/Group/Card3Code")->activeSelf());
    for (bool on : {true, false, true}) {
        const size_t clicks = g.clip("puzzle_switch_click");
        g.tap(kSwitch);
        EXPECT_EQ(g.current()->eRoom, ROOM::room_5);
        EXPECT_EQ(light->isTurnOn, on);
        EXPECT_EQ(g.find("/Room5/Group/Card3Code")->activeSelf(), on);
        EXPECT_EQ(g.get<eng::SpriteRenderer>(kSwitch)->sprite, on ? light->sprTurnOn : light->sprTurnOff);
        EXPECT_EQ(g.clip("puzzle_switch_click"), clicks + 1);
    }
}

}  // namespace
