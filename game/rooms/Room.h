#pragma once
// One view of the house: a group of scene objects with a camera of its own. The room is visible
// exactly while objRoom is active; entering it hides every other room (through the room manager).
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "game/rooms/TheRoomManager.h"

class Room : public eng::Component {
  public:
    TheRoomManager::ROOM eRoom = TheRoomManager::ROOM::room_1;
    // A close-up or puzzle screen: entering it plays the zoom sound.
    bool isPuzzleRoom = false;
    eng::Ref<eng::Camera> thisCamera;
    eng::Ref<eng::GameObject> objRoom;
    // Where the heads-up room buttons lead; either may be empty.
    eng::Ref<Room> thisNextRoom;
    eng::Ref<Room> thisPreRoom;

    TheRoomManager::ROOM eROOM() const { return eRoom; }
    eng::Camera* CAMERA() const { return thisCamera.get(); }

    // What entering this room gets its pictures ready for, ahead of the first look: this room, the
    // rooms its buttons lead to and its close-up rooms (the puzzle rooms that lead back here),
    // through their cameras and the cameras of this room's own close-up views.
    void PicturesAhead(std::vector<const eng::GameObject*>& around,
                       std::vector<const eng::Camera*>& cameras) const;

    // Enters the room (true) or only hides it (false).
    void Active(bool act);
    void LoadNextRoom();
    void LoadPreRoom();

    // Waits `time` seconds of game time, then Active(act). Run it on the component that asks for it
    // (caller->StartSequence(room->IeActive(true, 0.5f))), so the switch is dropped when that
    // component is deactivated or destroyed before the wait is over.
    eng::Sequence IeActive(bool act, float time);
};
