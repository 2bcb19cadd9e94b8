#pragma once
// A lamp switched on and off by touch. Not stored.
#include "game/rooms/Item.h"

class LightBuld : public Item {
  public:
    eng::Ref<eng::GameObject> objLight;

    void TouchMe() override;
};
