#pragma once
// A mirror that may show a scare clip when touched.
#include "game/props/Film.h"
#include "game/rooms/Item.h"

class HorrorMirror : public Item {
  public:
    // May be empty: then the mirror is only a mirror.
    eng::Ref<Film> thisFilm;

    void TouchMe() override;
};
