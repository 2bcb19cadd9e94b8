/*
 * Plays the touching sound, then flips the light object's own active flag.
 */
#include "game/props/LightBuld.h"

HH_COMPONENT(LightBuld) {
    c.base<Item>();
    c.field("objLight", &LightBuld::objLight, eng::Required);
}

void LightBuld::TouchMe() {
    PlayTouchingSound();
    if (eng::GameObject* light = objLight.get()) light->SetActive(!light->activeSelf());
}
