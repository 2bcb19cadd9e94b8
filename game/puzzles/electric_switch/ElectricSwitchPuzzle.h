#pragma once
// The wiring panel behind a small door: two terminals tapped one after the other are joined by a
// wire; once every wire is drawn the wiring is tested. Right, the door closes and the game goes up
// to the library; wrong, the wires vanish a quarter of a second later.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "game/rooms/RaycastClicker.h"

class ButtonElectric;
class Line;

class ElectricSwitchPuzzle : public eng::Component {
  public:
    eng::Ref<eng::GameObject> objCloseDoor;
    eng::Ref<eng::GameObject> objOpenDoor;
    std::vector<eng::Ref<ButtonElectric>> LIST_BUTTON_ELECTRIC;
    // As many wires as the answer has connections.
    std::vector<eng::Ref<Line>> LIST_LINE;
    bool isFinish = false;
    // The puzzle room's camera; the main camera when the panel first becomes active if none is set.
    eng::Ref<eng::Camera> thisCamera;
    RaycastClicker thisRaycastClicker;
    eng::Ref<ButtonElectric> objButtonElectric1;
    eng::Ref<ButtonElectric> objButtonElectric2;
    const eng::AudioClip* auTouchingButton = nullptr;
    const eng::AudioClip* auTouchingOpen = nullptr;

    // The first hidden wire, or none.
    Line* GetLine() const;
    bool isAllLineActived() const;
    bool isCorrect() const;
    void Check();
    void ResetLine();

  protected:
    void Start() override;
    void Update() override;

  private:
    eng::Sequence ieAnimation();
};
