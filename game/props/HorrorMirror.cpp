/*
 * Passes a touch to the film, whose own count limits plays.
 */
#include "game/props/HorrorMirror.h"

HH_COMPONENT(HorrorMirror) {
    c.base<Item>();
    c.field("thisFilm", &HorrorMirror::thisFilm);
}

void HorrorMirror::TouchMe() {
    if (Film* film = thisFilm.get()) film->Play();
}
