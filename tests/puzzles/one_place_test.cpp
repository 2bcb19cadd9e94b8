// An item stands in one holder at a time. A damaged save may name it in two mirror holders, two gate
// holders or on two places of the scale: read back, it stands in the first of them (in the record's
// order), the other is empty in the room and in the record, and taking it back leaves it once in the
// bar with both empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/TheEventManager.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/puzzles/secret_cabin/MiniTrack.h"
#include "puzzles/puzzle_support.h"

namespace {

using hhpuzzle::House;
using hhpuzzle::ROOM;
using P = TheDataManager::ThePlayerData;
using Slots = std::optional<std::vector<std::string>> P::*;

std::string MirrorHolder(int i) {
    return "/RoomMirror/Group/Puzzle/Holder" + std::to_string(i);
}
std::string GateHolder(int i) {
    return "/RoomEvilGate/Group/gate_holder_" + std::to_string(i);
}
std::string ScalePlace(int i) {
    return "/RoomScale/Group/Puzzle/Pan" + std::to_string(i / 4) + "/Place" + std::to_string(i);
}

size_t names(const std::string& doc, const std::string& id) {
    size_t n = 0;
    for (size_t at = doc.find('>' + id + '<'); at != std::string::npos; at = doc.find('>' + id + '<', at + 1))
        ++n;
    return n;
}

TEST(OnePlace, AnItemSavedInTwoHoldersStandsInTheFirstOnly) {
    struct Case {
        const char* puzzle;
        Slots slots;
        const char* item;
        int first, second;
        std::function<std::string(int)> holder;  // the object tapped to take the item back
        std::function<bool(House&, int)> shows;
        std::function<void(House&)> open;  // to where the holders stand and can be tapped
    };
    const Case cases[] = {
        {"mirror", &P::R8_MIRROR_SHELL_CANDLE_ID, "r3_candle_long", 1, 4, MirrorHolder,
         [](House& g, int i) {
             return g.find(MirrorHolder(i) + "/Short")->activeSelf() ||
                    g.find(MirrorHolder(i) + "/Long")->activeSelf();
         },
         [](House& g) {
             g.go(ROOM::room_8);
             g.tap("/Room8/Group/r8_mirror");
             g.frames(1);
         }},
        {"evil gate", &P::EVILGATE_SHELL_RED_CANDLE_ID, "r7_candle_red", 0, 2, GateHolder,
         [](House& g, int i) { return g.find(GateHolder(i) + "/Candle")->activeSelf(); },
         [](House& g) { g.go(ROOM::room_evil_gate); }},
        {"scale", &P::R2_MINI_TRACK_ANIMAL_ID, "r1_animal_cat", 1, 6, ScalePlace,
         [](House& g, int i) { return g.get<MiniTrack>(ScalePlace(i))->DATA() != nullptr; },
         [](House& g) { g.go(ROOM::room_secret_cabin); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puzzle);
        House g;
        g.enter();
        // Set in the first holder as a player sets it, then the save is damaged.
        c.open(g);
        TheCollectedItemManager* inventory = TheCollectedItemManager::GetInstance();
        CollectedItem* item = inventory->GetCollectItemData(c.item);
        TheEventManager::PostEvent_OnCollectItem(item);
        inventory->CURRENT_ITEM_TO_USE(item);
        g.tap(c.holder(c.first));
        ASSERT_TRUE(c.shows(g, c.first));
        const size_t named = names(g.record()->ToXml(), c.item);
        (*(g.record()->*c.slots))[static_cast<size_t>(c.second)] = c.item;
        g.restart();
        if (HasFatalFailure()) return;
        c.open(g);

        const auto slot = [&](int i) { return (*(g.record()->*c.slots))[static_cast<size_t>(i)]; };
        EXPECT_EQ(slot(c.first), c.item);
        EXPECT_EQ(slot(c.second), "");
        EXPECT_TRUE(c.shows(g, c.first));
        EXPECT_FALSE(c.shows(g, c.second));
        inventory = TheCollectedItemManager::GetInstance();
        EXPECT_FALSE(inventory->thisPlayerCollectedItem.isContain(c.item));
        // The record written next names it as often as before the damage.
        EXPECT_EQ(names(g.record()->ToXml(), c.item), named);

        inventory->CURRENT_ITEM_TO_USE(nullptr);
        g.tap(c.holder(c.first));
        g.tap(c.holder(c.second));
        g.frames(1);
        EXPECT_FALSE(c.shows(g, c.first));
        EXPECT_FALSE(c.shows(g, c.second));
        EXPECT_EQ(slot(c.first), "");
        EXPECT_EQ(slot(c.second), "");
        EXPECT_TRUE(inventory->thisPlayerCollectedItem.isContain(c.item));
        const std::vector<std::string>& held = g.record()->ListPlayerCollectionItemID;
        EXPECT_EQ(std::count(held.begin(), held.end(), c.item), 1);
        EXPECT_FALSE(g.record()->CheckPlayerUsedItem(c.item));
    }
}

}  // namespace
