/*
 * A touch shows one object and hides the other; a second touch changes nothing, as nothing here
 * reverses it.
 */
#include "game/props/Curtains.h"

HH_COMPONENT(Curtains) {
    c.base<Item>();
    c.field("objCurtainOn", &Curtains::objCurtainOn, eng::Required);
    c.field("objCurtainOff", &Curtains::objCurtainOff, eng::Required);
}

void Curtains::TouchMe() {
    if (eng::GameObject* on = objCurtainOn.get()) on->SetActive(true);
    if (eng::GameObject* off = objCurtainOff.get()) off->SetActive(false);
}
