/*
 * Carries out the switch from one view to another. Active(true) shows the group, hands the room to
 * the manager, has the engine prepare pictures, and only then announces the change. The next and
 * previous links serve twice, as the targets of the two load calls and as the neighbours whose
 * pictures are prepared.
 */
#include "game/rooms/Room.h"

#include <initializer_list>
#include <vector>

#include "engine/checks.h"
#include "engine/engine.h"
#include "game/feedback/GameFeedback.h"

HH_COMPONENT(Room) {
    c.field("eRoom", &Room::eRoom, eng::Required);
    c.field("isPuzzleRoom", &Room::isPuzzleRoom);
    c.field("thisCamera", &Room::thisCamera, eng::Required);
    c.field("objRoom", &Room::objRoom, eng::Required);
    c.field("thisNextRoom", &Room::thisNextRoom);
    c.field("thisPreRoom", &Room::thisPreRoom);
    c.op("Active", &Room::Active);
    c.op("LoadNextRoom", &Room::LoadNextRoom);
    c.op("LoadPreRoom", &Room::LoadPreRoom);
    c.check([](const Room& self, eng::Checks& k) {
        // Each set link is checked under its own field name; an empty one passes.
        for (auto [field, link] :
             {std::pair{"thisNextRoom", self.thisNextRoom.get()}, {"thisPreRoom", self.thisPreRoom.get()}})
            if (link) {
                const std::string path = eng::Checks::pathOf(link->gameObject());
                k.require("listed room", path, field,
                          "the room link leads to " + path + ", which is not in the room list");
            }
    });
}

void Room::Active(bool act) {
    // Hiding touches only the group: the manager is not told and no event is posted.
    if (!act) {
        if (eng::GameObject* group = objRoom.get()) group->SetActive(false);
        return;
    }
    if (eng::GameObject* group = objRoom.get()) group->SetActive(true);
    if (TheRoomManager* manager = TheRoomManager::GetInstance()) manager->CURRENT_ROOM(this);
    if (eng::Engine* e = eng::Engine::currentOrNull()) {
        // This room's pictures and those of the rooms its buttons lead to are got ready; the
        // pictures of rooms further away may be let go.
        std::vector<const eng::GameObject*> around;
        // Filled in step with the list above, so equal indexes belong to the same room. A room
        // with only a next link gives two entries in each.
        std::vector<const eng::Camera*> cameras;
        for (const Room* r : std::initializer_list<const Room*>{this, thisNextRoom.get(), thisPreRoom.get()})
            if (r && r->gameObject()) {
                around.push_back(r->gameObject());
                cameras.push_back(r->thisCamera.get());
            }
        e->PreparePictures(around, cameras);
    }
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("room", {{"room", std::string(TheRoomManager::NameOf(eRoom))},
                               {"object", gameObject() ? gameObject()->name : std::string()}});
    // Posted after the manager has received this room and its group is active, so listeners meet
    // the finished switch.
    TheRoomManager::PostEvent_OnLoadedScene(this);
    if (isPuzzleRoom) feedback::PlaySound(feedback::SOUND::zoom_camera);
}

void Room::LoadNextRoom() {
    if (Room* next = thisNextRoom.get()) next->Active(true);
}

void Room::LoadPreRoom() {
    if (Room* pre = thisPreRoom.get()) pre->Active(true);
}

eng::Sequence Room::IeActive(bool act, float time) {
    // The sequence may run on another component, so the room is held by reference and looked up
    // again after the wait; if it no longer resolves, nothing is switched.
    eng::Ref<Room> self(this);
    co_await eng::WaitSeconds{time};
    if (Room* room = self.get()) room->Active(act);
}
