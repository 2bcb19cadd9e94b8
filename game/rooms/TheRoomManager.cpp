#include "game/rooms/TheRoomManager.h"

#include "engine/engine.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

HH_COMPONENT(TheRoomManager) {
    c.field("LIST_ROOM", &TheRoomManager::LIST_ROOM, eng::Required);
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
    if (!IsRegisteredInstance() || subscribed_) return;
    OnLoadedScene += LoadScene(this, &TheRoomManager::HandleOnLoadedScene);
    subscribed_ = true;
}

void TheRoomManager::OnDisable() {
    if (!subscribed_) return;
    OnLoadedScene -= LoadScene(this, &TheRoomManager::HandleOnLoadedScene);
    subscribed_ = false;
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
