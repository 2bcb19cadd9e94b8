// The five card code locks on the shipped house: each cabinet leads into its code screen, every
// touch turns a card to the next face, the code found solves the lock and the game goes back to the
// cabinet's room, which from then on opens and closes like any other, also after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/puzzles/card/CabinetWithPassCard.h"
#include "game/puzzles/card/CardButton.h"
#include "game/puzzles/card/Passcard.h"
#include "game/rooms/UnitCabinet.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::ROOM;

struct Lock {
    const char* what;
    ROOM room;    // the cabinet's room
    ROOM screen;  // its code screen
    std::string cabinet;
    std::string group;  // the code screen's group
    bool TheDataManager::ThePlayerData::*flag;
    std::vector<int> code;  // faces by their place in the cycle: moon, sun, star, eye
};

const std::vector<Lock>& Locks() {
    using R = TheDataManager::ThePlayerData;
    static const std::vector<Lock> locks{
        {"iron cabinet",
         ROOM::room_4,
         ROOM::card_iron_cabin,
         "/Room4/Group/r4_iron_cabin",
         "/RoomCardIron/Group",
         &R::R4_CARD_IRON_CABIN,
         {2, 0, 3, 1}},
        {"card lock 3",
         ROOM::room_6,
         ROOM::card3_puzzle,
         "/Room6/Group/r6_card3_cabin",
         "/RoomCard3/Group",
         &R::R6_CARD3_PUZZLE,
         {3, 3, 0}},
        {"card lock 4",
         ROOM::room_6,
         ROOM::card4_puzzle,
         "/Room6/Group/r6_card4_cabin",
         "/RoomCard4/Group",
         &R::R6_CARD4_PUZZLE,
         {1, 2, 2, 0}},
        {"card lock 5",
         ROOM::room_7,
         ROOM::r7_card5_puzzle,
         "/Room7/Group/r7_card5_cabin",
         "/RoomCard5/Group",
         &R::R7_CARD_5,
         {0, 1, 3, 2, 1}},
        {"suitcase",
         ROOM::room_8,
         ROOM::card_vali,
         "/Room8/Group/r8_vali",
         "/RoomCardVali/Group",
         &R::R8_CARD_VALI,
         {3, 0, 1, 2}},
    };
    return locks;
}

class CardTest : public ::testing::Test {
  protected:
    hhpuzzle::House g;

    Passcard& screen(const Lock& l) { return *g.get<Passcard>(l.group + "/Puzzle"); }
    CardButton& card(const Lock& l, size_t i) {
        return *g.get<CardButton>(l.group + "/Card" + std::to_string(i));
    }
    int faceOf(const Lock& l, size_t i) {
        const Passcard& s = screen(l);
        for (size_t f = 0; f < s.LIST_CARD.size(); ++f)
            if (s.LIST_CARD[f].sprSprite == card(l, i).CARD().sprSprite) return static_cast<int>(f);
        return -1;
    }
    bool shown(const Lock& l, size_t i) {
        const auto* r = g.get<eng::SpriteRenderer>(l.group + "/Card" + std::to_string(i));
        return r && r->sprite == card(l, i).CARD().sprSprite;
    }
    void enterScreen(const Lock& l) {
        g.go(l.room);
        g.tap(l.cabinet);
        g.frames(1);
        ASSERT_EQ(g.current()->eRoom, l.screen);
    }
    // Touches each card until it shows the code; the last touch finds it.
    void turnToCode(const Lock& l) {
        for (size_t i = 0; i < l.code.size(); ++i)
            while (faceOf(l, i) != l.code[i]) g.tap(l.group + "/Card" + std::to_string(i));
    }
};

TEST_F(CardTest, EachLockIsFoundByItsCodeAndThenOpensLikeAnyCabinet) {
    g.enter();
    for (const Lock& l : Locks()) {
        SCOPED_TRACE(l.what);
        enterScreen(l);
        // The deal never shows the code, and every card shows the face it holds.
        EXPECT_FALSE(screen(l).isCorrectCards());
        for (size_t i = 0; i < l.code.size(); ++i) EXPECT_TRUE(shown(l, i));
        const size_t turns = g.clip("puzzle_card_turn");
        g.tap(l.group + "/Card0");
        EXPECT_EQ(g.clip("puzzle_card_turn"), turns + 1);
        turnToCode(l);
        EXPECT_TRUE(g.record()->*l.flag);
        // Back to the room 0.7 s later; the cabinet itself is still closed.
        g.seconds(0.6);
        EXPECT_EQ(g.current()->eRoom, l.screen);
        g.seconds(0.2);
        EXPECT_EQ(g.current()->eRoom, l.room);
        UnitCabinet& cabinet = *g.get<UnitCabinet>(l.cabinet);
        EXPECT_FALSE(cabinet.isOpenning());
        g.tap(l.cabinet);
        EXPECT_EQ(g.current()->eRoom, l.room);
        EXPECT_TRUE(cabinet.isOpenning());
        // Solved, the cards no longer turn.
        g.go(l.screen);
        const int face = faceOf(l, 0);
        g.tap(l.group + "/Card0");
        EXPECT_EQ(faceOf(l, 0), face);
    }
}

TEST_F(CardTest, SolvedLocksSurviveARestartAndNoLongerLeadToTheirCards) {
    g.enter();
    for (const Lock& l : Locks()) {
        enterScreen(l);
        turnToCode(l);
        g.seconds(0.8);
    }
    g.restart();
    for (const Lock& l : Locks()) {
        SCOPED_TRACE(l.what);
        EXPECT_TRUE(g.record()->*l.flag);
        g.go(l.room);
        g.tap(l.cabinet);
        EXPECT_EQ(g.current()->eRoom, l.room);
        EXPECT_TRUE(g.get<UnitCabinet>(l.cabinet)->isOpenning());
    }
}

TEST_F(CardTest, FacesTurnInTheirCycleAndWrapFromTheLastToTheFirst) {
    g.enter();
    const Lock& l = Locks()[1];
    enterScreen(l);
    const Passcard& s = screen(l);
    ASSERT_EQ(s.LIST_CARD.size(), 4u);
    struct Turn {
        const char* what;
        const eng::Sprite* from;
        const eng::Sprite* to;
    };
    const Turn turns[] = {
        {"moon to sun", s.LIST_CARD[0].sprSprite, s.LIST_CARD[1].sprSprite},
        {"star to eye", s.LIST_CARD[2].sprSprite, s.LIST_CARD[3].sprSprite},
        {"the last face to the first", s.LIST_CARD[3].sprSprite, s.LIST_CARD[0].sprSprite},
        {"a face outside the cycle to the first", nullptr, s.LIST_CARD[0].sprSprite},
    };
    // The first card away from the code, so no turn below finds it.
    card(l, 0).CARD(s.LIST_CARD[0]);
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(s.GetNextCard({t.from}).sprSprite, t.to);
        // Touched, the card on the screen turns the same way (card 2 is away from the code's end).
        card(l, 2).CARD({t.from});
        g.tap(l.group + "/Card2");
        EXPECT_EQ(card(l, 2).CARD().sprSprite, t.to);
        EXPECT_TRUE(shown(l, 2));
    }
    EXPECT_FALSE(g.record()->*l.flag);
}

TEST_F(CardTest, ADealThatShowsTheCodeIsTurnedAway) {
    g.enter();
    const Lock& l = Locks()[0];
    enterScreen(l);
    Passcard& s = screen(l);
    for (size_t i = 0; i < l.code.size(); ++i) card(l, i).CARD(s.LIST_CORRECT_CARD[i]);
    ASSERT_TRUE(s.isCorrectCards());
    s.TurnAwayFromCode();
    EXPECT_FALSE(s.isCorrectCards());
    EXPECT_FALSE(g.record()->*l.flag);
    // Three more turns of the first card bring the code back, and that touch finds it.
    for (int t = 0; t < 3; ++t) g.tap(l.group + "/Card0");
    EXPECT_TRUE(g.record()->*l.flag);
}

TEST_F(CardTest, LeavingTheScreenBeforeTheReturnKeepsThePlayerWhereTheyWent) {
    g.enter();
    const Lock& l = Locks()[4];
    enterScreen(l);
    turnToCode(l);
    ASSERT_TRUE(g.record()->*l.flag);
    g.tap("/HUD/Panel/buGoToPreRoom");
    EXPECT_EQ(g.current()->eRoom, l.room);
    g.go(ROOM::room_7);
    g.seconds(1);
    EXPECT_EQ(g.current()->eRoom, ROOM::room_7);
}

}  // namespace
