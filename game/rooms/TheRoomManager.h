#pragma once
// The registry of every room of the gameplay scene. It tracks the room entered last, finds rooms by
// their identifier and hides every other room whenever one is entered. Room changes are announced
// through its own notification, OnLoadedScene, apart from the game's event hub.
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "game/core/MySingleton.h"
#include "game/core/TheEventManager.h"

class Room;

class TheRoomManager : public MySingleton<TheRoomManager> {
  public:
    // Room identifiers. The values are stored nowhere, but content names them, so they keep their
    // numbers.
    HH_NAMED_ENUM(ROOM, room_1 = 0, room_2 = 1, room_3 = 2, room_4 = 3, room_5 = 4, room_6 = 5, room_7 = 6,
                  room_8 = 7, room_box_c = 8, room_secret_cabin = 9, circle_puzzle = 10, clock_puzzle = 11,
                  electric_switch_puzzle = 12, room_evil_gate = 13, hanoi_puzzle = 14, room_reborn = 15,
                  music_puzzle = 16, slide_puzzle = 17, point_puzzle = 18, card3_puzzle = 19,
                  card4_puzzle = 20, card_iron_cabin = 21, card_vali = 22, mirror_puzzle = 23,
                  pic_peach_puzzle = 24, mainbook = 25, r7_card5_puzzle = 26, r7_draw_line_puzzle = 27)

    // The room-entered notification: takes the room just entered.
    using LoadScene = GameEventHandler<Room*>;
    static GameEvent<LoadScene> OnLoadedScene;

    // Every room of the scene; the first one is shown at start and is the room_1 room.
    std::vector<eng::Ref<Room>> LIST_ROOM;

    Room* CURRENT_ROOM() const { return _currentRoom.get(); }
    // Stores the room and hands the heads-up display to its camera.
    void CURRENT_ROOM(Room* room);

    // The first room of LIST_ROOM with this identifier, or nullptr.
    Room* GetRoom(ROOM _room) const;

    static void PostEvent_OnLoadedScene(Room* _room) { OnLoadedScene.post(_room); }

    // The identifier's name as content writes it ("room_1"), for logs and the trace.
    static const char* NameOf(ROOM _room);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    void HandleOnLoadedScene(Room* _room);

    eng::Ref<Room> _currentRoom;
    EventSubscriptions events_{this};
};
