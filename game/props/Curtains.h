#pragma once
// Curtains drawn aside by a touch. Not stored: every load of the gameplay scene hangs them closed.
#include "game/rooms/Item.h"

class Curtains : public Item {
  public:
    eng::Ref<eng::GameObject> objCurtainOn;
    eng::Ref<eng::GameObject> objCurtainOff;

    void TouchMe() override;
};
