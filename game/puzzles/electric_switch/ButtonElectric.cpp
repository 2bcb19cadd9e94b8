/*
 * Gives a terminal's position and sets its tint. Start keeps the object and its sprite renderer
 * for later calls.
 */
#include "game/puzzles/electric_switch/ButtonElectric.h"

#include "engine/registry.h"

HH_COMPONENT(ButtonElectric) {
    c.field("thisCorrectButtonElectric", &ButtonElectric::thisCorrectButtonElectric, eng::Required);
}

void ButtonElectric::Start() {
    thisSpriteRenderer = GetComponent<eng::SpriteRenderer>();
    thisTranform = gameObject();
}

eng::Vec2 ButtonElectric::POS() const {
    // Falls back to the component's own object, so the position can be read before Start has run.
    const eng::GameObject* o = thisTranform.get() ? thisTranform.get() : gameObject();
    return o->position();
}

void ButtonElectric::SetColor(eng::Color color) {
    eng::SpriteRenderer* r =
        thisSpriteRenderer.get() ? thisSpriteRenderer.get() : GetComponent<eng::SpriteRenderer>();
    if (r) r->color = color;
}
