#pragma once
// The test house: three rooms walked with the room buttons, a room behind a door, a puzzle room.
//
//   room_1 (x 0):  Drawer (free, holds r1_key_box), Box (locked by r1_key_box, holds r2_key_door),
//                  Chest (free, with a close-up view, holds r3_handle_door), Door to room_3 (locked by
//                  r2_key_door and r3_handle_door), the reusable r1_lens lying on the floor.
//   room_2 (x 20): MainDoor (never locked), LensLock (locked by the reusable r1_lens), r6_mainbook.
//   room_3 (x 40): behind the door; a puzzle screen without a skip price.
//   clock_puzzle (x 60): a close-up room with a skippable puzzle.
#include <string>

#include "rooms/house_support.h"

namespace hhhouse {

inline std::string Cabinet(const std::string& name, const std::string& cls, float x,
                           const std::string& status, const std::string& lock, const std::string& inside,
                           const std::string& extra = "") {
    const bool locked = !lock.empty();
    std::string elements;
    if (locked) elements = R"(, { "type": "ItemElementManager", "ListElement": [)" + lock + "] }";
    return R"(
        { "name": ")" +
           name + R"(", "position": [)" + std::to_string(x) + R"(, 0], "components": [
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1.6, 1.6] },
            { "type": "UnitCabinet", "strId": ")" +
           status + R"(", "objOpenStt": "Open", "objCloseStt": "Closed",
              "objHidingItem": "Open/Inside", "auOpen": "open" },
            { "type": ")" +
           cls + R"(", "auTouching": "touch", "thisUnitCabinet": ".")" +
           (locked ? R"(, "thisItemElementManager": ".")" : "") + extra + " }" + elements + R"( ],
          "children": [
            { "name": "Closed" },
            { "name": "Open", "active": false, "children": [
                { "name": "Inside", "children": [ )" +
           inside + R"( ] } ] })" +
           (locked ? R"(,
            { "name": "LockPicture", "active": false })"
                   : "") +
           R"( ] })";
}

inline std::string Pickup(const std::string& id, float x, float y) {
    return R"({ "name": ")" + id + R"(", "prefab": ")" + id + R"(", "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + "] }";
}

inline std::string Element(const std::string& id, const std::string& picture = "LockPicture") {
    return R"({ "thisCollectionItem": "prefab:)" + id + R"(", "objSpriteElement": ")" + picture + R"(" })";
}

inline std::string StandardHouse(int slots = 3) {
    const std::string room1 =
        Cabinet("Drawer", "CabinetWithNothing", -4.5f, "r1_drawer", "", Pickup("r1_key_box", 0, 1.3f)) + "," +
        Cabinet("Box", "CabinetWithKey", -2, "r1_box", Element("r1_key_box"),
                Pickup("r2_key_door", 0, 1.3f)) +
        "," +
        Cabinet("Chest", "CabinetWithNothing", 1, "r1_chest", "", Pickup("r3_handle_door", 0, 1.1f),
                R"(, "objZoomCamera": "/Room1/Group/Zoom")") +
        R"(,
        { "name": "Zoom", "active": false, "position": [1, 0], "components": [
            { "type": "Camera", "orthographicSize": 1.5, "depth": 1, "isMainCamera": false } ] },
        { "name": "Door", "position": [4.5, 0], "components": [
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1.6, 3] },
            { "type": "UnitCabinet", "strId": "r1_door", "objOpenStt": "Open", "objCloseStt": "Closed", "auOpen": "open" },
            { "type": "ItemElementManager", "ListElement": [)" +
        Element("r2_key_door", "KeyPicture") + ", " + Element("r3_handle_door", "HandlePicture") + R"(] },
            { "type": "Door", "auTouching": "touch", "thisItemElementManager": ".", "thisUnitCabinet": ".",
              "GoToRoom": "/Room3" } ],
          "children": [ { "name": "Closed" }, { "name": "Open", "active": false },
                        { "name": "KeyPicture", "active": false }, { "name": "HandlePicture", "active": false } ] },
        )" +
        Pickup("r1_lens", 0, -2.5f);
    const std::string room2 =
        R"(
        { "name": "MainDoor", "position": [3, 0], "components": [
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1.6, 3] },
            { "type": "ItemElementManager" },
            { "type": "Door", "thisItemElementManager": ".", "isMainDoor": true } ] },)" +
        Cabinet("LensLock", "CabinetWithKey", -3, "r2_lens_lock", Element("r1_lens"), "") + "," +
        Pickup("r6_mainbook", 0, -2.5f);
    const std::string room3 = R"(
        { "name": "Screen", "components": [ { "type": "Puzzle" } ] })";
    const std::string puzzle = R"(
        { "name": "Screen", "components": [ { "type": "Puzzle", "thisSkipData": "skip_clock" } ] })";
    return GameplayScene({{"Room1", RoomObject("Room1", "room_1", 0, room1, "/Room2")},
                          {"Room2", RoomObject("Room2", "room_2", 20, room2, "null", "/Room1")},
                          {"Room3", RoomObject("Room3", "room_3", 40, room3, "null", "/Room1")},
                          {"Clock", RoomObject("Clock", "clock_puzzle", 60, puzzle, "null", "/Room1", true)}},
                         slots);
}

// The house with its records, the ending scene and the test house as Gameplay.
class StandardHouseFixture : public House {
  public:
    StandardHouseFixture() {
        dir.write("content/records/skip_clock.json", R"({ "type": "SkipPuzzleData", "iPriceGem": 3 })");
        scene("End", R"({ "objects": [ { "name": "TheEnd" } ] })");
    }
    eng::Engine& play(int slots = 3) { return House::play(StandardHouse(slots)); }
};

}  // namespace hhhouse
