// Pick-ups and the inventory manager: taking, using, the id lists and their mirror in the record,
// the loading sequence and what a reload brings back.
#include <gtest/gtest.h>

#include <limits>

#include "game/core/TheEventManager.h"
#include "game/rooms/UnitCabinet.h"
#include "rooms/standard_house.h"

namespace {

using ROOM = TheRoomManager::ROOM;

class Inventory : public hhhouse::StandardHouseFixture, public ::testing::Test {
  protected:
    const std::vector<std::string>& held() { return inventory().thisPlayerCollectedItem.MAIN_LIST(); }
    const std::vector<std::string>& used() { return inventory().thisUsedItem.MAIN_LIST(); }
    void openAndTake(const std::string& cabinet, const std::string& id) {
        tap("/Room1/Group/" + cabinet);
        tap("/Room1/Group/" + cabinet + "/Open/Inside/" + id);
    }
};

struct ChangeCounter {
    int count = 0;
    ChangeCounter() { TheEventManager::OnChangedPlayerCollectionItemList += {this, &ChangeCounter::Hit}; }
    ~ChangeCounter() { TheEventManager::OnChangedPlayerCollectionItemList -= {this, &ChangeCounter::Hit}; }
    void Hit() { ++count; }
};

struct SelectionLog {
    std::vector<CollectedItem*> posted;
    SelectionLog() { TheEventManager::OnSelectedItem += {this, &SelectionLog::Hit}; }
    ~SelectionLog() { TheEventManager::OnSelectedItem -= {this, &SelectionLog::Hit}; }
    void Hit(CollectedItem* i) { posted.push_back(i); }
};

TEST_F(Inventory, TouchingAPickupTakesItIntoTheBarAndTheRecord) {
    play();
    tap("/Room1/Group/Drawer");
    sounds();
    tap("/Room1/Group/Drawer/Open/Inside/r1_key_box");
    EXPECT_EQ(engine->Find("/Room1/Group/Drawer/Open/Inside/r1_key_box"), nullptr);
    EXPECT_EQ(held(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(record().ListPlayerCollectionItemID, std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(screen().thisUIManager.txtTextInfo->text, "Small key");
    EXPECT_EQ(sounds(), std::vector<std::string>{"fx_get"});

    // An item with a taking clip of its own plays it after the shared sound.
    tap("/Room1/Group/Chest");
    tap("/Room1/Group/Chest");
    sounds();
    tap("/Room1/Group/Chest/Open/Inside/r3_handle_door");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"fx_get", "take_extra"}));
    EXPECT_EQ(held(), (std::vector<std::string>{"r1_key_box", "r3_handle_door"}));
    EXPECT_EQ(bar(), held());
}

TEST_F(Inventory, CollectItemAddsWithoutRemovingThePickup) {
    play();
    auto* lens = get<CollectedItem>("/Room1/Group/r1_lens");
    sounds();
    lens->CollectItem();
    frames(1);
    EXPECT_NE(engine->Find("/Room1/Group/r1_lens"), nullptr);
    EXPECT_TRUE(lens->isCollected());
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_lens"});
}

TEST_F(Inventory, IdListsBehaveAsSetsAndAnnounceEveryChange) {
    TheCollectedItemManager::PlayerCollectedItem list;
    ChangeCounter changes;
    EXPECT_FALSE(list.isContain("a"));
    EXPECT_TRUE(list.isContain(std::vector<std::string>{}));
    list.AddItem("a");
    list.AddItem("a");
    list.AddItem("b");
    list.RemoveItem("zz");
    EXPECT_EQ(list.MAIN_LIST(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(changes.count, 4);
    EXPECT_TRUE(list.isContain(std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(list.isContain(std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(list.isContain("A"));  // exact, case-sensitive
    EXPECT_EQ(list.Get(0), "a");        // the cursor list is still there
}

TEST_F(Inventory, CatalogueLookUps) {
    play();
    EXPECT_EQ(inventory().GetCollectItemData("r1_key_box")->strName, "Small key");
    EXPECT_EQ(inventory().GetCollectItemData("nothing"), nullptr);
    // Get answers only for ids of the list, and only for catalogued ones.
    auto& held = inventory().thisPlayerCollectedItem;
    EXPECT_EQ(held.Get(std::string("r1_key_box")), nullptr);
    held.AddItem("r1_key_box");
    held.AddItem("uncatalogued");
    EXPECT_EQ(held.Get(std::string("r1_key_box")), inventory().GetCollectItemData("r1_key_box"));
    EXPECT_EQ(held.Get(std::string("uncatalogued")), nullptr);
    // The bar shows nothing for an id without a catalogue entry.
    screen().thisCollectItemUI.UpdateUI();
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_key_box"});
}

TEST_F(Inventory, UsingMovesTheIdFromHeldToUsedAndClearsTheSelection) {
    play();
    CollectedItem* key = inventory().GetCollectItemData("r1_key_box");
    CollectedItem* lens = inventory().GetCollectItemData("r1_lens");
    TheEventManager::PostEvent_OnCollectItem(lens);
    TheEventManager::PostEvent_OnCollectItem(key);
    select("r1_lens");
    SelectionLog log;
    sounds();

    key->UseItem();  // another item than the selected one
    EXPECT_EQ(held(), std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(used(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(record().ListPlayerCollectionItemID, std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(record().ListPlayerUsedCollectionItemID, std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), lens);
    EXPECT_EQ(log.posted, std::vector<CollectedItem*>{nullptr});
    EXPECT_EQ(sounds(), std::vector<std::string>{"use_key"});

    // A reusable item stays, is deselected and never counts as used.
    lens->UseItem();
    EXPECT_EQ(held(), std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(used(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_EQ(log.posted, (std::vector<CollectedItem*>{nullptr, nullptr}));
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_lens"});
}

// A second take of a held id (CollectItem on an item already held) leaves both lists as they were, so
// a reload cannot bring the id back twice and one use empties it from the bar for good.
TEST_F(Inventory, ASecondTakeOfAHeldIdChangesNothing) {
    play();
    CollectedItem* key = inventory().GetCollectItemData("r1_key_box");
    key->CollectItem();
    key->CollectItem();
    EXPECT_EQ(held(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(record().ListPlayerCollectionItemID, std::vector<std::string>{"r1_key_box"});
    engine->LoadScene("Boot");
    stop();
    play();
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_key_box"});
    inventory().GetCollectItemData("r1_key_box")->UseItem();
    inventory().GetCollectItemData("r1_key_box")->UseItem();
    EXPECT_TRUE(bar().empty());
    EXPECT_EQ(record().ListPlayerUsedCollectionItemID, std::vector<std::string>{"r1_key_box"});
}

TEST_F(Inventory, SelectionWritesItsDebugLine) {
    play();
    inventory().CURRENT_ITEM_TO_USE(inventory().GetCollectItemData("r1_lens"));
    const auto& log = engine->logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "r1_lensis ready to use!"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "LOAD DATA: done!!!"), log.end());
}

// A new game starts with nothing in hand: the selection goes and the bar is told, so the old game's
// key cannot open a lock of the new game.
TEST_F(Inventory, ANewRecordEmptiesTheListsAndTheSelection) {
    play();
    CollectedItem* lens = inventory().GetCollectItemData("r1_lens");
    TheEventManager::PostEvent_OnCollectItem(lens);
    lens->UseItem();
    TheEventManager::PostEvent_OnCollectItem(inventory().GetCollectItemData("r1_key_box"));
    select("r1_key_box");
    PlayerCollectedItemUI* slot = nullptr;
    for (auto& s : screen().thisCollectItemUI.LIST_ITEM_UI)
        if (s && s->DATA() && s->DATA()->strId == "r1_key_box") slot = s.get();
    ASSERT_TRUE(slot);
    ASSERT_EQ(slot->imaThis->color, PlayerCollectedItemUI::kSelectedTint);

    TheDataManager::GetInstance()->PLAYER_DATA = std::make_shared<TheDataManager::ThePlayerData>();
    TheDataManager::GetInstance()->PLAYER_DATA->Init();
    EXPECT_TRUE(held().empty());
    EXPECT_TRUE(used().empty());
    EXPECT_EQ(inventory().CURRENT_ITEM_TO_USE(), nullptr);
    EXPECT_NE(slot->imaThis->color, PlayerCollectedItemUI::kSelectedTint);

    const size_t itemEvents = engine->trace.count("item");
    tap("/Room1/Group/Box");
    EXPECT_FALSE(get<UnitCabinet>("/Room1/Group/Box")->isOpenning());
    EXPECT_EQ(engine->trace.count("item"), itemEvents);  // no key used
    EXPECT_EQ(screen().thisUIManager.txtTextInfo->text, "Locked");
}

// A reload shows the bar in taking order without the used items, and taken pick-ups stay gone.
TEST_F(Inventory, AReloadRestoresTheBarInTakingOrderAndKeepsTakenPickupsAway) {
    play();
    tap("/Room1/Group/r1_lens");
    openAndTake("Drawer", "r1_key_box");
    select("r1_key_box");
    tap("/Room1/Group/Box");
    tap("/Room1/Group/Box/Open/Inside/r2_key_door");
    ASSERT_EQ(bar(), (std::vector<std::string>{"r1_lens", "r2_key_door"}));
    engine->LoadScene("Boot");  // leaving the gameplay scene saves
    stop();

    play();
    EXPECT_EQ(held(), (std::vector<std::string>{"r1_lens", "r2_key_door"}));
    EXPECT_EQ(used(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(bar(), held());
    EXPECT_EQ(engine->Find("/Room1/Group/r1_lens"), nullptr);
    EXPECT_EQ(engine->Find("/Room1/Group/Drawer/Open/Inside/r1_key_box"), nullptr);
    EXPECT_EQ(engine->Find("/Room1/Group/Box/Open/Inside/r2_key_door"), nullptr);
    EXPECT_NE(engine->Find("/Room1/Group/Chest/Open/Inside/r3_handle_door"), nullptr);
    // Containers come back as left, silently.
    EXPECT_TRUE(get<UnitCabinet>("/Room1/Group/Drawer")->isOpenning());
    EXPECT_TRUE(get<UnitCabinet>("/Room1/Group/Box")->isOpenning());
    EXPECT_TRUE(find("/Room1/Group/Box/LockPicture")->activeSelf());
    for (const std::string& s : sounds()) EXPECT_TRUE(s.rfind("music", 0) == 0) << s;
}

TEST_F(Inventory, ASaveListingAnItemThousandsOfTimesBringsItBackOnce) {
    play();
    record().ListPlayerCollectionItemID.assign(20000, "r1_lens");
    record().ListPlayerUsedCollectionItemID.assign(1000, "r1_key_box");
    record().iPlayingTime = std::numeric_limits<int>::max();  // and the visit count at its top
    ASSERT_TRUE(TheDataManager::GetInstance()->SaveHard());
    stop();

    play();
    EXPECT_EQ(held(), std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(used(), std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(record().ListPlayerCollectionItemID, std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(record().ListPlayerUsedCollectionItemID, std::vector<std::string>{"r1_key_box"});
    EXPECT_EQ(bar(), std::vector<std::string>{"r1_lens"});
    EXPECT_EQ(screen().thisCollectItemUI.LIST_ITEM_UI.size(), 3u);  // the three empty frames, one filled
    // Entering the house counted the visit without wrapping past the largest count.
    EXPECT_EQ(record().iPlayingTime, std::numeric_limits<int>::max());
    EXPECT_FALSE(record().IS_FIRSTTME());
}

// Pick-ups created before the inventory has read the record do not see it and stay in their rooms.
TEST_F(Inventory, PickupsCreatedBeforeTheLoadingSequenceStayInTheirRooms) {
    play();
    tap("/Room1/Group/r1_lens");
    engine->LoadScene("Boot");
    stop();

    scene("Gameplay", hhhouse::StandardHouse());
    start();
    engine->LoadScene("Boot");
    engine->LoadScene("Gameplay");  // within the 0.2 s wait
    frames(20);
    EXPECT_NE(engine->Find("/Room1/Group/r1_lens"), nullptr);
    EXPECT_EQ(held(), std::vector<std::string>{"r1_lens"});  // read meanwhile
}

}  // namespace
