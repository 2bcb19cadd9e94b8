#pragma once
// One view of the house: a group of scene objects with a camera of its own. The room is visible
// exactly while objRoom is active; entering it hides every other room (through the room manager).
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

    // Enters the room (true) or only hides it (false).
    void Active(bool act);
    void LoadNextRoom();
    void LoadPreRoom();

    // Waits `time` seconds of game time, then Active(act). Run it on the component that asks for it
    // (caller->StartSequence(room->IeActive(true, 0.5f))), so the switch is dropped when that
    // component is deactivated or destroyed before the wait is over.
    eng::Sequence IeActive(bool act, float time);
};
