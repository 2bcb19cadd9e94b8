/*
 * Holds a wire's two terminals and draws a straight segment between them. Whether the wire is in
 * use is read from the renderer's enabled flag, so hiding it frees it for another pair.
 * ElectricSwitchPuzzle calls isActive(true), then Draw, and asks isCorrect once all wires are
 * shown.
 */
#include "game/puzzles/electric_switch/Line.h"

#include "engine/registry.h"
#include "game/puzzles/electric_switch/ButtonElectric.h"

HH_COMPONENT(Line) {
    c.field("thisLineRenderer", &Line::thisLineRenderer, eng::Required);
}

bool Line::isActive() const {
    const eng::LineRenderer* r = thisLineRenderer.get();
    return r && r->enabled();
}

void Line::isActive(bool act) {
    if (eng::LineRenderer* r = thisLineRenderer.get()) r->setEnabled(act);
    if (act) {
        objButtonElectric2 = nullptr;
    } else {
        objButtonElectric1 = nullptr;
        objButtonElectric2 = nullptr;
    }
}

void Line::Draw(ButtonElectric* from, ButtonElectric* to) {
    objButtonElectric1 = from;
    objButtonElectric2 = to;
    vFrom = from ? from->POS() : eng::Vec2{};
    vTo = to ? to->POS() : eng::Vec2{};
    if (eng::LineRenderer* r = thisLineRenderer.get()) {
        // The wire is drawn in the world, whatever object carries it.
        r->useWorldSpace = true;
        r->SetPositionCount(2);
        r->SetPosition(0, vFrom);
        r->SetPosition(1, vTo);
    }
}

// A missing terminal counts as wrong. The terminal tapped first is asked about the second.
bool Line::isCorrect() const {
    const ButtonElectric* a = objButtonElectric1.get();
    const ButtonElectric* b = objButtonElectric2.get();
    return a && b && a->isCorrectButton(b);
}
