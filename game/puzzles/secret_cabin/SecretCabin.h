#pragma once
// The secret cabinet in the study, behind the weighing scale. Until the scale is balanced a touch
// opens the scale's room; solved, its door swings open and shows what it hides, and every later visit
// finds the door open.
#include "engine/components.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "game/rooms/Item.h"

class SecretCabin : public Item {
  public:
    // The door's animation: "open" plays the swing, "finish" shows the door already open.
    eng::Ref<eng::Animator> aniOpenDoor;
    // What the open cabinet reveals; may be empty.
    eng::Ref<eng::GameObject> objHindingObj;
    // The swing has been played; not stored, the enable hook covers a reload.
    bool isOpened = false;

    bool isSecretCabinetPuzzleFinish() const;
    void OpenCabin();
    void TouchMe() override;

  protected:
    void OnEnable() override;

  private:
    eng::Sequence IeOpenCabin();
};
