#include "game/rooms/TheRoomManager.h"

#include <map>
#include <set>
#include <string>

#include "engine/checks.h"
#include "engine/engine.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

namespace {

using ROOM = TheRoomManager::ROOM;

// The rooms the game finds by their value (GetRoom) rather than through a link set in the content.
const std::vector<std::pair<ROOM, const char*>>& LookedUpByValue() {
    static const std::vector<std::pair<ROOM, const char*>> rooms{
        {ROOM::room_1, "the gameplay screen, to start"},
        {ROOM::room_2, "the rotating rings and the weighing scale, when solved"},
        {ROOM::room_3, "the clock, when solved"},
        {ROOM::room_6, "the electric switch, when solved"},
        {ROOM::room_secret_cabin, "the secret cabinet, its opener"},
        {ROOM::circle_puzzle, "the rotating rings, their opener"},
        {ROOM::clock_puzzle, "the clock, its opener"},
        {ROOM::electric_switch_puzzle, "the electric switch, its opener"},
        {ROOM::hanoi_puzzle, "the tower puzzle, its opener"},
        {ROOM::room_reborn, "the piano, when solved"},
        {ROOM::music_puzzle, "the piano, its opener"},
    };
    return rooms;
}

}  // namespace

HH_COMPONENT(TheRoomManager) {
    c.field("LIST_ROOM", &TheRoomManager::LIST_ROOM, eng::Required);
    c.check([](const TheRoomManager& self, eng::Checks& k) {
        std::set<const Room*> listed;
        for (size_t i = 0; i < self.LIST_ROOM.size(); ++i) {
            const std::string field = "LIST_ROOM/" + std::to_string(i);
            const Room* room = self.LIST_ROOM[i].get();
            if (!room) {
                k.problem(field, "an empty entry");
                continue;
            }
            if (!listed.insert(room).second) {
                k.problem(field, "the room " + eng::Checks::pathOf(room->gameObject()) + " is listed twice");
                continue;
            }
            if (i == 0 && room->eRoom != ROOM::room_1)
                k.problem(field,
                          std::string("the first room is where a new game starts: it must be room_1, not ") +
                              TheRoomManager::NameOf(room->eRoom));
            k.provide("listed room", eng::Checks::pathOf(room->gameObject()));
            k.provide("room", TheRoomManager::NameOf(room->eRoom));
        }
        if (self.LIST_ROOM.empty()) k.problem("LIST_ROOM", "no rooms: the first room must be room_1");
        // A room left out is never hidden when another is entered; two of one value hide one from GetRoom.
        std::map<ROOM, const Room*> byValue;
        for (const Room* room : k.all<Room>()) {
            const std::string path = eng::Checks::pathOf(room->gameObject());
            if (!listed.count(room))
                k.problemAt(
                    *room, "",
                    "the room " + path + " is not in LIST_ROOM of " + eng::Checks::pathOf(self.gameObject()));
            auto [first, fresh] = byValue.emplace(room->eRoom, room);
            if (!fresh)
                k.problemAt(*room, "eRoom",
                            std::string("a second room of value ") + TheRoomManager::NameOf(room->eRoom) +
                                " (the first is " + eng::Checks::pathOf(first->second->gameObject()) + ")");
        }
        for (auto& [value, who] : LookedUpByValue()) k.expect("room", TheRoomManager::NameOf(value), who);
    });
}

GameEvent<TheRoomManager::LoadScene> TheRoomManager::OnLoadedScene;

const char* TheRoomManager::NameOf(ROOM _room) {
    for (const auto& [name, value] : eng::EnumTraits<ROOM>::values())
        if (value == _room) return name.c_str();
    return "?";
}

void TheRoomManager::Awake() {
    RegisterSingleton();
}

// The handler follows the enabled state like every other subscriber of the game, so a manager that
// is switched off and on again keeps hiding rooms.
void TheRoomManager::OnEnable() {
    if (!IsRegisteredInstance()) return;
    events_.Add(OnLoadedScene, this, &TheRoomManager::HandleOnLoadedScene);
}

void TheRoomManager::Start() {
    if (!IsRegisteredInstance()) return;
    // Enter the first room with the whole sequence; every other one is only hidden.
    for (size_t i = 0; i < LIST_ROOM.size(); ++i)
        if (Room* room = LIST_ROOM[i].get()) room->Active(i == 0);
}

void TheRoomManager::CURRENT_ROOM(Room* room) {
    _currentRoom = room;
    feedback::ShowView(room ? room->thisCamera.get() : nullptr, false);
}

Room* TheRoomManager::GetRoom(ROOM _room) const {
    for (const eng::Ref<Room>& r : LIST_ROOM)
        if (Room* room = r.get(); room && room->eRoom == _room) return room;
    return nullptr;
}

void TheRoomManager::HandleOnLoadedScene(Room* _room) {
    // Rooms are hidden in list order; a room listed twice is hidden only where it is not the one
    // entered.
    for (const eng::Ref<Room>& r : LIST_ROOM)
        if (Room* room = r.get(); room && room != _room) room->Active(false);
}
