// Rooms: the registry, entering and hiding rooms, the room buttons and the delayed switch.
#include <gtest/gtest.h>

#include "game/core/TheEventManager.h"
#include "game/rooms/Puzzle.h"
#include "rooms/standard_house.h"

namespace {

using hhhouse::StandardHouseFixture;
using ROOM = TheRoomManager::ROOM;

// The fixture's constructor only writes the content; a test has to call play() before it asks for
// rooms().
class Rooms : public StandardHouseFixture, public ::testing::Test {};

// Counts room-entered notifications while alive.
struct RoomLog {
    // Rooms in the order they were entered, not owned; a room entered twice is listed twice.
    std::vector<Room*> entered;
    // The handler is registered with this object's address, and the destructor removes the same
    // pair. Tests create the log after play(), so the first entry into room_1 is not in it.
    RoomLog() { TheRoomManager::OnLoadedScene += {this, &RoomLog::Hit}; }
    ~RoomLog() { TheRoomManager::OnLoadedScene -= {this, &RoomLog::Hit}; }
    void Hit(Room* r) { entered.push_back(r); }
};

// Reads the flag of the room's own object, so it can differ from what CURRENT_ROOM() says.
bool Shown(const Room* r) {
    return r->objRoom->activeSelf();
}

TEST_F(Rooms, StartEntersRoom1AndHidesTheOthers) {
    play();
    Room* room1 = rooms().GetRoom(ROOM::room_1);
    ASSERT_NE(room1, nullptr);
    EXPECT_EQ(rooms().CURRENT_ROOM(), room1);
    for (auto& r : rooms().LIST_ROOM) EXPECT_EQ(Shown(r.get()), r.get() == room1) << r->gameObject()->name;
    // The display renders through the room's camera, with the room buttons and without the back button.
    MainCode_Gameplay::UIManager& ui = screen().thisUIManager;
    EXPECT_EQ(ui.thisCanvas->renderCamera.get(), room1->CAMERA());
    EXPECT_EQ(popups().thisCanvas->renderCamera.get(), room1->CAMERA());
    EXPECT_TRUE(ui.buGoToNextRoom->gameObject()->activeSelf());
    EXPECT_TRUE(ui.buGoToPreRoom->gameObject()->activeSelf());
    EXPECT_FALSE(ui.buBack->gameObject()->activeSelf());
    EXPECT_FALSE(ui.buSkipPuzzle->gameObject()->activeSelf());
    // The last room event must name room_1; events are JSON text, hence the escaped quotes.
    EXPECT_NE(engine->trace.events("room").back().find("\"room\":\"room_1\""), std::string::npos);
}

TEST_F(Rooms, EveryIdentifierHasItsContentNameAndNumber) {
    const auto& values = eng::EnumTraits<ROOM>::values();
    ASSERT_EQ(values.size(), 28u);
    // Numbers run from 0 without gaps in list order, so entry 5 must have the value 5 and the last
    // one 27.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(static_cast<int>(values[i].second), static_cast<int>(i));
    EXPECT_STREQ(TheRoomManager::NameOf(ROOM::r7_draw_line_puzzle), "r7_draw_line_puzzle");
    EXPECT_STREQ(TheRoomManager::NameOf(ROOM::room_box_c), "room_box_c");
}

// The buttons save before they switch, also where the room has no link that way.
TEST_F(Rooms, RoomButtonsSaveFirstThenSwitch) {
    play();
    // The rows form one walk: each `from` is the `to` of the row before. The first and third press
    // towards a missing link, so the room stays the same.
    struct Case {
        const char* button;
        ROOM from, to;
    } cases[] = {{"Pre", ROOM::room_1, ROOM::room_1},
                 {"Next", ROOM::room_1, ROOM::room_2},
                 {"Next", ROOM::room_2, ROOM::room_2},
                 {"Pre", ROOM::room_2, ROOM::room_1}};
    struct SaveProbe {
        std::vector<ROOM> roomAtSave;
        // Notes the current room at the moment of saving; if the switch came first, this would
        // record `to` instead of `from`.
        void Hit() { roomAtSave.push_back(TheRoomManager::GetInstance()->CURRENT_ROOM()->eRoom); }
    } probe;
    TheEventManager::OnSavingDataBegin += {&probe, &SaveProbe::Hit};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(rooms().CURRENT_ROOM()->eRoom, c.from);
        // Emptied for each press, so the comparison below also proves that one press saves exactly
        // once.
        probe.roomAtSave.clear();
        sounds();
        press(c.button);
        EXPECT_EQ(probe.roomAtSave, std::vector<ROOM>{c.from});
        EXPECT_EQ(rooms().CURRENT_ROOM()->eRoom, c.to);
        EXPECT_TRUE(Shown(rooms().CURRENT_ROOM()));
        EXPECT_TRUE(has(sounds(), "fx_click"));
    }
    TheEventManager::OnSavingDataBegin -= {&probe, &SaveProbe::Hit};
}

TEST_F(Rooms, EnteringTheCurrentRoomRepeatsTheWholeSequence) {
    play();
    Room* clock = rooms().GetRoom(ROOM::clock_puzzle);
    RoomLog log;
    sounds();
    clock->Active(true);
    clock->Active(true);
    EXPECT_EQ(log.entered, (std::vector<Room*>{clock, clock}));
    // Kept in a variable because sounds() hands over what has played since the last call and
    // starts afresh.
    const auto played = sounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), "fx_zoom"), 2);
    // An ordinary room plays no zoom sound.
    rooms().GetRoom(ROOM::room_2)->Active(true);
    EXPECT_FALSE(has(sounds(), "fx_zoom"));
}

TEST_F(Rooms, HidingTheCurrentRoomLeavesItCurrent) {
    play();
    Room* room1 = rooms().CURRENT_ROOM();
    RoomLog log;
    // Hiding picks no replacement: no room is shown afterwards and no entry is announced.
    room1->Active(false);
    EXPECT_EQ(rooms().CURRENT_ROOM(), room1);
    EXPECT_TRUE(log.entered.empty());
    for (auto& r : rooms().LIST_ROOM) EXPECT_FALSE(Shown(r.get()));
}

TEST_F(Rooms, MissingLinksChangeNothing) {
    play();
    Room* room2 = rooms().GetRoom(ROOM::room_2);
    room2->Active(true);
    // Created after room_2 was entered, so any entry it records comes from the two calls below.
    RoomLog log;
    room2->LoadNextRoom();
    rooms().GetRoom(ROOM::room_1)->LoadPreRoom();
    EXPECT_TRUE(log.entered.empty());
    EXPECT_EQ(rooms().CURRENT_ROOM(), room2);
}

TEST_F(Rooms, GetRoomTakesTheFirstOfTheListAndNoneForAnAbsentRoom) {
    play();
    Room* room1 = rooms().GetRoom(ROOM::room_1);
    Room* room2 = rooms().GetRoom(ROOM::room_2);
    // Two rooms now share an identifier; the lookup compares eRoom and returns the earlier one in
    // the list.
    room2->eRoom = ROOM::room_1;
    EXPECT_EQ(rooms().GetRoom(ROOM::room_1), room1);
    // A valid identifier, but this house has no such room.
    EXPECT_EQ(rooms().GetRoom(ROOM::room_8), nullptr);
    room2->eRoom = ROOM::room_2;
}

// The delayed switch runs on the component that asked for it and dies with it.
TEST_F(Rooms, DelayedSwitchHappensOnlyWhileItsRunnerLives) {
    play();
    Room* room2 = rooms().GetRoom(ROOM::room_2);
    Room* clock = rooms().GetRoom(ROOM::clock_puzzle);
    clock->Active(true);
    // The runner sits inside the clock room, so hiding that room also stops what it runs.
    eng::Component* runner = get<Puzzle>("/Clock/Group/Screen");
    runner->StartSequence(room2->IeActive(true, 0.5f));
    frames(20);  // 1/3 s
    EXPECT_EQ(rooms().CURRENT_ROOM(), clock);
    // 32 frames in total, about 0.53 s at 60 frames a second, just past the 0.5 s delay.
    frames(12);
    EXPECT_EQ(rooms().CURRENT_ROOM(), room2);

    clock->Active(true);
    runner->StartSequence(room2->IeActive(true, 0.5f));
    frames(10);
    rooms().GetRoom(ROOM::room_1)->Active(true);  // the puzzle screen is hidden with its room
    // 50 frames since the start, well past the delay: a surviving sequence would have switched to
    // room_2 by now.
    frames(40);
    EXPECT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_1);
}

TEST_F(Rooms, ANewLoadStartsAgainInRoom1) {
    play();
    press("Next");
    ASSERT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_2);
    engine->LoadScene("Gameplay");
    // Gives the load time to finish; the rooms are then looked up again, as pointers from the
    // earlier scene must not be reused.
    frames(2);
    EXPECT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_1);
    EXPECT_TRUE(Shown(rooms().CURRENT_ROOM()));
    EXPECT_FALSE(Shown(rooms().GetRoom(ROOM::room_2)));
}

}  // namespace
