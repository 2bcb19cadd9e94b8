#include "game/rooms/Room.h"

#include <algorithm>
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

namespace {

// Every camera at or below `o`, shown or not: the close-up views of a room's objects.
void CamerasBelow(const eng::GameObject* o, std::vector<const eng::Camera*>& out) {
    if (!o) return;
    for (const eng::Camera* c : o->GetComponents<eng::Camera>()) out.push_back(c);
    for (const eng::GameObject* child : o->children()) CamerasBelow(child, out);
}

}  // namespace

void Room::PicturesAhead(std::vector<const eng::GameObject*>& around,
                         std::vector<const eng::Camera*>& cameras) const {
    std::vector<const Room*> rooms{this, thisNextRoom.get(), thisPreRoom.get()};
    // A close-up room leads back to the room it belongs to (both its buttons do).
    if (const TheRoomManager* manager = TheRoomManager::GetInstance())
        for (const eng::Ref<Room>& ref : manager->LIST_ROOM)
            if (const Room* r = ref.get(); r && r != this && r->isPuzzleRoom &&
                                           (r->thisNextRoom.get() == this || r->thisPreRoom.get() == this))
                rooms.push_back(r);
    for (const Room* r : rooms) {
        if (!r || !r->gameObject() ||
            std::find(around.begin(), around.end(), r->gameObject()) != around.end())
            continue;
        around.push_back(r->gameObject());
        cameras.push_back(r->thisCamera.get());
    }
    // This room's own close-up views see its objects at their close-up size.
    std::vector<const eng::Camera*> views;
    CamerasBelow(objRoom.get(), views);
    for (const eng::Camera* c : views)
        if (std::find(cameras.begin(), cameras.end(), c) == cameras.end()) cameras.push_back(c);
}

void Room::Active(bool act) {
    if (!act) {
        if (eng::GameObject* group = objRoom.get()) group->SetActive(false);
        return;
    }
    if (eng::GameObject* group = objRoom.get()) group->SetActive(true);
    if (TheRoomManager* manager = TheRoomManager::GetInstance()) manager->CURRENT_ROOM(this);
    if (eng::Engine* e = eng::Engine::currentOrNull()) {
        // Got ready on helper threads now, so no picture is drawn for the first time in the frame
        // a close-up or the next room opens; the pictures of rooms further away may be let go.
        std::vector<const eng::GameObject*> around;
        std::vector<const eng::Camera*> cameras;
        PicturesAhead(around, cameras);
        e->PreparePictures(around, cameras);
    }
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("room", {{"room", std::string(TheRoomManager::NameOf(eRoom))},
                               {"object", gameObject() ? gameObject()->name : std::string()}});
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
