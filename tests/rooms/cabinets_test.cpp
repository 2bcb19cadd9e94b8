// Cabinets, locks and doors: free and locked cabinets, item locks, doors to rooms and the main door.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/TheEventManager.h"
#include "game/rooms/CabinetWithKey.h"
#include "game/rooms/Door.h"
#include "game/rooms/ItemElementManager.h"
#include "rooms/standard_house.h"

namespace {

using ROOM = TheRoomManager::ROOM;

class Cabinets : public hhhouse::StandardHouseFixture, public ::testing::Test {
  protected:
    UnitCabinet* cabinet(const std::string& path) { return get<UnitCabinet>(path); }
    std::string infoText() { return screen().thisUIManager.txtTextInfo->text; }
    bool infoShown() { return screen().thisUIManager.objTextInfo->activeSelf(); }
    // Gives the player an item without walking for it.
    void give(const std::string& id) {
        TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData(id));
    }
};

TEST_F(Cabinets, FreeDrawerTogglesWithSoundRevealsItsContentAndStoresItsState) {
    play();
    UnitCabinet* drawer = cabinet("/Room1/Group/Drawer");
    eng::GameObject* key = find("/Room1/Group/Drawer/Open/Inside/r1_key_box");
    ASSERT_FALSE(drawer->isOpenning());
    EXPECT_FALSE(key->activeInHierarchy());
    EXPECT_TRUE(find("/Room1/Group/Drawer/Closed")->activeSelf());
    sounds();

    tap("/Room1/Group/Drawer");
    EXPECT_TRUE(drawer->isOpenning());
    EXPECT_FALSE(find("/Room1/Group/Drawer/Closed")->activeSelf());
    EXPECT_TRUE(key->activeInHierarchy());
    EXPECT_TRUE(record().GetStatus("r1_drawer"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"touch", "open"}));

    tap("/Room1/Group/Drawer");
    EXPECT_FALSE(drawer->isOpenning());
    EXPECT_FALSE(record().GetStatus("r1_drawer"));
    EXPECT_FALSE(key->activeInHierarchy());
    // The cabinet has only an open clip; it is played on every audible change, whatever the way.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"touch", "open"}));

    drawer->CloseOpen();
    EXPECT_TRUE(drawer->isOpenning());
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Cabinets, ACabinetWithBothClipsPlaysBothOnEveryAudibleChange) {
    play();
    UnitCabinet* drawer = cabinet("/Room1/Group/Drawer");
    drawer->auClose = engine->assets.clip("close");
    sounds();
    drawer->Open(true, true);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"open", "close"}));
    drawer->Open(false, true);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"open", "close"}));
    drawer->Open(true, false);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(Cabinets, AContainerWithoutStatusIdKeepsItsLayoutAndSaysSo) {
    auto house = hhhouse::StandardHouse();
    const std::string from = R"("strId": "r1_drawer")", to = R"("strId": "")";
    house.replace(house.find(from), from.size(), to);
    House::play(house);
    EXPECT_FALSE(cabinet("/Room1/Group/Drawer")->isOpenning());
    EXPECT_TRUE(find("/Room1/Group/Drawer/Closed")->activeSelf());
    const auto& log = engine->logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Drawer : ID IS NULL"), log.end());
    tap("/Room1/Group/Drawer");
    EXPECT_TRUE(cabinet("/Room1/Group/Drawer")->isOpenning());
    const auto& ids = record().LIST_ID_SATUS;
    EXPECT_EQ(std::find(ids.begin(), ids.end(), ""), ids.end());
}

TEST_F(Cabinets, LockedCabinetSaysLockedUntilTheRightItemIsUsed) {
    play();
    UnitCabinet* box = cabinet("/Room1/Group/Box");
    eng::GameObject* picture = find("/Room1/Group/Box/LockPicture");
    give("r1_key_box");
    give("r1_lens");
    sounds();

    // Nothing selected.
    tap("/Room1/Group/Box");
    EXPECT_FALSE(box->isOpenning());
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_TRUE(infoShown());
    ASSERT_FALSE(engine->trace.events("info_text").empty());
    EXPECT_NE(engine->trace.events("info_text").back().find("\"text\":\"Locked\""), std::string::npos);
    EXPECT_EQ(sounds(), std::vector<std::string>{"touch"});

    // The wrong item stays selected and changes nothing.
    select("r1_lens");
    CollectedItem* lens = inventory().CURRENT_ITEM_TO_USE();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(infoText(), "Lens");
    tap("/Room1/Group/Box");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), lens);
    EXPECT_FALSE(box->isOpenning());
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_FALSE(picture->activeSelf());

    // The right item: used, the key shows in its lock, and the same touch opens the cabinet.
    select("r1_key_box");
    sounds();
    tap("/Room1/Group/Box");
    EXPECT_TRUE(box->isOpenning());
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_TRUE(record().GetStatus("r1_box"));
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_TRUE(inventory().thisUsedItem.isContain("r1_key_box"));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"use_key", "open"}));

    // Later touches toggle it, without the touch sound.
    tap("/Room1/Group/Box");
    EXPECT_FALSE(box->isOpenning());
    EXPECT_EQ(sounds(), std::vector<std::string>{"open"});
}

// With no elements the lock is complete from the start: the cabinet opens and closes freely, without
// the touch sound of a free cabinet.
TEST_F(Cabinets, ALockWithoutElementsNeverLocks) {
    play();
    get<ItemElementManager>("/Room1/Group/Box")->ListElement.clear();
    sounds();
    tap("/Room1/Group/Box");
    EXPECT_TRUE(cabinet("/Room1/Group/Box")->isOpenning());
    EXPECT_EQ(sounds(), std::vector<std::string>{"open"});
    EXPECT_FALSE(screen().thisUIManager.objTextInfo->activeSelf());
}

// A reusable item shows its picture in the lock but never counts as used.
TEST_F(Cabinets, AReusableItemNeverCompletesALock) {
    play();
    rooms().GetRoom(ROOM::room_2)->Active(true);
    auto* lensLock = get<CabinetWithKey>("/Room2/Group/LensLock");
    give("r1_lens");
    select("r1_lens");
    tap("/Room2/Group/LensLock");
    EXPECT_TRUE(find("/Room2/Group/LensLock/LockPicture")->activeSelf());
    EXPECT_FALSE(lensLock->thisItemElementManager->isComplete());
    EXPECT_FALSE(lensLock->thisUnitCabinet->isOpenning());
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_lens"});
    EXPECT_FALSE(inventory().thisUsedItem.isContain("r1_lens"));

    // After a reload its picture is gone again.
    ASSERT_TRUE(TheDataManager::GetInstance()->SaveHard());
    play();
    rooms().GetRoom(ROOM::room_2)->Active(true);
    frames(1);
    EXPECT_FALSE(find("/Room2/Group/LensLock/LockPicture")->activeSelf());
}

TEST_F(Cabinets, LockRules) {
    play();
    auto* lock = get<ItemElementManager>("/Room1/Group/Door");
    CollectedItem* key = inventory().GetCollectItemData("r2_key_door");
    CollectedItem* handle = inventory().GetCollectItemData("r3_handle_door");
    CollectedItem* lens = inventory().GetCollectItemData("r1_lens");
    EXPECT_TRUE(lock->isContain(key));
    EXPECT_TRUE(lock->isContain(handle));
    EXPECT_FALSE(lock->isContain(lens));
    EXPECT_FALSE(lock->isContain(nullptr));
    EXPECT_FALSE(lock->isComplete());
    lock->SetUse(nullptr);
    lock->SetUse(lens);
    EXPECT_TRUE(inventory().thisUsedItem.MAIN_LIST().empty());

    // An empty lock is complete from the start.
    ItemElementManager empty;
    EXPECT_TRUE(empty.isComplete());

    // Two elements of one id: the first always takes the item, also once used.
    std::vector<ItemElementManager::Element> twice(2);
    twice[0].thisCollectionItem = key;
    twice[1].thisCollectionItem = key;
    twice[1].objSpriteElement = find("/Room1/Group/Door/HandlePicture");
    lock->ListElement = twice;
    give("r2_key_door");
    lock->SetUse(key);
    lock->SetUse(key);
    EXPECT_FALSE(find("/Room1/Group/Door/HandlePicture")->activeSelf());
}

// The touch that completes a door shows it open; the next one walks through.
TEST_F(Cabinets, DoorOpensOnTheLastItemAndLetsThroughOnTheNextTouch) {
    play();
    Room* behind = rooms().GetRoom(ROOM::room_3);
    UnitCabinet* door = cabinet("/Room1/Group/Door");
    give("r2_key_door");
    give("r3_handle_door");

    tap("/Room1/Group/Door");
    EXPECT_EQ(infoText(), "Locked");
    EXPECT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_1);

    select("r2_key_door");
    tap("/Room1/Group/Door");
    EXPECT_TRUE(find("/Room1/Group/Door/KeyPicture")->activeSelf());
    EXPECT_FALSE(door->isOpenning());

    select("r3_handle_door");
    sounds();
    tap("/Room1/Group/Door");
    EXPECT_TRUE(door->isOpenning());
    EXPECT_TRUE(find("/Room1/Group/Door/HandlePicture")->activeSelf());
    EXPECT_TRUE(has(sounds(), "open"));
    EXPECT_EQ(rooms().CURRENT_ROOM()->eRoom, ROOM::room_1);

    tap("/Room1/Group/Door");
    EXPECT_EQ(rooms().CURRENT_ROOM(), behind);
    EXPECT_TRUE(behind->objRoom->activeSelf());
}

// The way out saves first, then the ending scene is opened through the scene switcher.
TEST_F(Cabinets, MainDoorSavesThenOpensTheEnding) {
    play();
    rooms().GetRoom(ROOM::room_2)->Active(true);
    record().SetStatus("marker", true);
    bool switchingAtSave = true;
    struct Probe {
        bool* switching;
        void Hit() { *switching = TheUIManager::GetInstance()->SCENE_MANAGER.IsLoadingScene(); }
    } probe{&switchingAtSave};
    TheEventManager::OnSavingDataBegin += {&probe, &Probe::Hit};
    tap("/Room2/Group/MainDoor");
    TheEventManager::OnSavingDataBegin -= {&probe, &Probe::Hit};
    EXPECT_FALSE(switchingAtSave);
    std::ifstream in(savePath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto onDisk = TheDataManager::ThePlayerData::FromSaveFileText(text);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_TRUE(onDisk->GetStatus("marker"));
    EXPECT_TRUE(popups().SCENE_MANAGER.IsLoadingScene());
    frames(120);
    EXPECT_EQ(engine->activeSceneName(), "End");
}

}  // namespace
