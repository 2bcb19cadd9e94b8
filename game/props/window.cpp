/*
 * Toggles the cabinet at each touch and plays the film on opening.
 */
#include "game/props/window.h"

HH_COMPONENT(window) {
    c.base<Item>();
    c.field("thisFilm", &window::thisFilm, eng::Required);
    c.field("thisUnitCabinet", &window::thisUnitCabinet, eng::Required);
}

void window::Init() {
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(false, false);
}

void window::TouchMe() {
    UnitCabinet* cabinet = thisUnitCabinet.get();
    if (!cabinet) return;
    cabinet->Open(!cabinet->isOpenning(), true);
    // Read again after the call, so a touch that shuts the window plays nothing.
    if (cabinet->isOpenning())
        if (Film* film = thisFilm.get()) film->Play();
}
