// The shipped house, played through the real content from the menu: the typical event from touch
// to file, and a whole game from a new game to the ending along the shipped walkthrough.
#include <gtest/gtest.h>

#include <fstream>

#include "game/rooms/UnitCabinet.h"
#include "rooms/house_support.h"
#include "support/walk.h"

namespace {

using ROOM = TheRoomManager::ROOM;

class Slice : public hhhouse::House, public ::testing::Test {
  protected:
    // A run of the program on the shipped content, from its menu.
    void run() {
        stop();
        eng::EngineConfig cfg;
        cfg.contentDir = HH_SOURCE_DIR "/content";
        cfg.dataDir = dir.path() + "/data";
        cfg.seeded = true;
        engine = std::make_unique<eng::Engine>(cfg, &backend);
        engine->LoadScene("Menu");
    }
    // Waits for a scene switch to end (its fade back included).
    void waitForScene(const std::string& name) {
        for (int i = 0; i < 600 && (engine->activeSceneName() != name || popups().IsShowing(POP_UP::loading));
             ++i)
            engine->tick();
        ASSERT_EQ(engine->activeSceneName(), name);
    }
    void newGame() {
        run();
        ASSERT_TRUE(hhtest::IntoTheHouse(*engine));
        ASSERT_FALSE(popups().IS_SHOWING);
    }
    void continueGame() {
        run();
        ASSERT_TRUE(hhtest::ContinueIntoTheHouse(*engine));
    }
    std::shared_ptr<TheDataManager::ThePlayerData> saved() {
        std::ifstream in(savePath(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return TheDataManager::ThePlayerData::FromSaveFileText(text);
    }
    bool open(const std::string& path) { return get<UnitCabinet>(path)->isOpenning(); }
    using POP_UP = TheUIManager::POP_UP;
};

// Select the key, walk to the next room (saved first), use the key on the locked cabinet; the reload
// shows it all again.
TEST_F(Slice, TheTypicalEventFromTouchToFile) {
    newGame();
    ASSERT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_1);
    tap("/Room1/Group/Dresser/r1_drawer_bottom");
    tap("/Room1/Group/Dresser/r1_drawer_bottom/Open/Inside/r1_key_cabinet");
    ASSERT_EQ(bar(), std::vector<std::string>{"r1_key_cabinet"});
    select("r1_key_cabinet");
    ASSERT_EQ(inventory().CURRENT_ITEM_TO_USE()->strId, "r1_key_cabinet");

    press("buGoToNextRoom");
    ASSERT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_2);
    auto onDisk = saved();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->ListPlayerCollectionItemID, std::vector<std::string>{"r1_key_cabinet"});
    EXPECT_TRUE(onDisk->GetStatus("r1_drawer_bottom"));

    tap("/Room2/Group/r2_cabinet");
    EXPECT_TRUE(open("/Room2/Group/r2_cabinet"));
    EXPECT_TRUE(record().GetStatus("r2_cabinet"));
    EXPECT_TRUE(record().ListPlayerCollectionItemID.empty());
    EXPECT_EQ(record().ListPlayerUsedCollectionItemID, std::vector<std::string>{"r1_key_cabinet"});
    EXPECT_TRUE(bar().empty());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    // The key stays in the lock, which swung open with the cabinet's door: not shown while open.
    EXPECT_TRUE(find("/Room2/Group/r2_cabinet/Closed/KeyInLock")->activeSelf());
    EXPECT_FALSE(find("/Room2/Group/r2_cabinet/Closed/KeyInLock")->activeInHierarchy());

    // Two more, to see the bar's order come back.
    tap("/Room2/Group/r2_cabinet/Open/Inside/r2_key_back");
    press("buGoToNextRoom");
    tap("/Room3/Group/r3_nightstand");
    tap("/Room3/Group/r3_nightstand");
    tap("/Room3/Group/r3_nightstand/Open/Inside/r3_key_closet");
    press("buBack");
    ASSERT_EQ(bar(), (std::vector<std::string>{"r2_key_back", "r3_key_closet"}));
    press("buGoToPreRoom");  // a save point

    continueGame();
    EXPECT_EQ(bar(), (std::vector<std::string>{"r2_key_back", "r3_key_closet"}));
    EXPECT_EQ(engine->Find("/Room1/Group/Dresser/r1_drawer_bottom/Open/Inside/r1_key_cabinet"), nullptr);
    EXPECT_TRUE(open("/Room1/Group/Dresser/r1_drawer_bottom"));
    rooms().GetRoom(ROOM::room_2)->Active(true);
    frames(1);
    EXPECT_TRUE(open("/Room2/Group/r2_cabinet"));
    EXPECT_TRUE(find("/Room2/Group/r2_cabinet/Closed/KeyInLock")->activeSelf());
    EXPECT_EQ(engine->Find("/Room2/Group/r2_cabinet/Open/Inside/r2_key_back"), nullptr);
}

// The whole house, from a new game to the ending along the shipped walkthrough: the main door
// refuses the player until the key of the last puzzle, and the file written on the way out holds
// every item but the book as used (the torn page lies in the book).
TEST_F(Slice, PlayableFromTheMenuToTheEnding) {
    run();
    hhtest::Walk walk;
    ASSERT_TRUE(walk.to(*engine, "house"));
    tap("/Room1/Group/r1_main_door");
    EXPECT_EQ(screen().thisUIManager.txtTextInfo->text, "Locked");
    EXPECT_FALSE(open("/Room1/Group/r1_main_door"));

    ASSERT_TRUE(walk.to(*engine, "hall_again"));
    ASSERT_EQ(bar(), (std::vector<std::string>{"r6_mainbook", "gate_key_main"}));
    ASSERT_TRUE(walk.to(*engine));
    EXPECT_EQ(engine->activeSceneName(), "End");
    auto onDisk = saved();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(onDisk->GetStatus("r1_main_door"));
    EXPECT_EQ(onDisk->ListPlayerCollectionItemID, (std::vector<std::string>{"r6_mainbook"}));
    ASSERT_EQ(onDisk->ListPlayerUsedCollectionItemID.size(), 39u);
    EXPECT_EQ(onDisk->ListPlayerUsedCollectionItemID.front(), "r1_key_cabinet");
    EXPECT_EQ(onDisk->ListPlayerUsedCollectionItemID.back(), "gate_key_main");
}

// A used key (and the closet door's handle) shows in its lock only while the door or cabinet is
// shut, never floating in the open doorway; a lock not yet used shows its keyhole alone.
TEST_F(Slice, AUsedKeyShowsInItsLockOnlyWhileShut) {
    run();
    hhtest::Walk walk;
    ASSERT_TRUE(walk.to(*engine, "closet"));  // through the closet's two doors, the main door still locked
    struct Lock {
        const char* object;
        std::vector<const char*> used;  // pictures of the items used on it
        bool open;
    };
    const std::vector<Lock> locks{
        {"/Room3/Group/r3_door_closet", {"KeyInLock"}, true},
        {"/Room4/Group/r4_door_back", {"KeyInLock", "HandleInPlace"}, true},
        {"/Room1/Group/r1_main_door", {}, false},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.object);
        const std::string closed = std::string(lock.object) + "/Closed";
        // Its room is not shown: the states as they stand, not as seen.
        EXPECT_EQ(find(std::string(lock.object) + "/Open")->activeSelf(), lock.open);
        EXPECT_EQ(find(closed)->activeSelf(), !lock.open);
        for (const char* picture : lock.used) {
            EXPECT_TRUE(find(closed + "/" + picture)->activeSelf()) << picture;
        }
        if (lock.used.empty()) {
            EXPECT_FALSE(find(closed + "/KeyInLock")->activeSelf());
        }
    }
    // Shut again, the cabinet shows its key in the lock; opened, the key goes with its door.
    rooms().GetRoom(ROOM::room_2)->Active(true);
    frames(1);
    const std::string cabinet = "/Room2/Group/r2_cabinet";
    for (bool wantOpen : {!open(cabinet), !!open(cabinet)}) {
        tap(cabinet);
        frames(1);
        ASSERT_EQ(open(cabinet), wantOpen);
        eng::GameObject* key = find(cabinet + "/Closed/KeyInLock");
        EXPECT_TRUE(key->activeSelf());
        EXPECT_EQ(key->activeInHierarchy(), !wantOpen);
    }
}

}  // namespace
