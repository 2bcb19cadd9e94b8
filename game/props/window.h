#pragma once
// A window that opens and shuts; opening it may show a scare clip. It starts shut at every load of
// the gameplay scene, whatever was stored.
#include "game/props/Film.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class window : public Item {
  public:
    eng::Ref<Film> thisFilm;
    eng::Ref<UnitCabinet> thisUnitCabinet;

    void TouchMe() override;

  protected:
    void Init() override;
};
