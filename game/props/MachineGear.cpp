/*
 * Advances the gears' angles every frame and writes them to their objects. Start must run first:
 * it fills the gear count and sets the flag that GearElement's Update tests.
 */
#include "game/props/MachineGear.h"

#include <algorithm>

#include "engine/engine.h"

HH_RECORD_NAMED(MachineGear::GearElement, "MachineGear.GearElement") {
    c.field("tranGear", &MachineGear::GearElement::tranGear, eng::Required);
    c.field("fSpeed", &MachineGear::GearElement::fSpeed);
}

HH_COMPONENT(MachineGear) {
    c.field("LIST_GEAR", &MachineGear::LIST_GEAR);
}

void MachineGear::GearElement::Update(float deltaTime) {
    if (!bRotation) return;
    // A speed of 90 and a frame of 0.02 seconds add 1.8 degrees; a negative speed turns the other
    // way.
    vRotation.z += fSpeed * deltaTime;
    if (eng::GameObject* gear = tranGear.get()) gear->setLocalRotation(vRotation.z);
}

void MachineGear::Start() {
    iTotalGear = static_cast<int>(LIST_GEAR.size());
    for (GearElement& gear : LIST_GEAR) {
        // The angle set in the editor is where it starts turning from.
        if (const eng::GameObject* g = gear.tranGear.get()) gear.vRotation.z = g->localRotation();
        gear.bRotation = true;
    }
}

void MachineGear::Update() {
    const float dt = gameObject()->engine().time.deltaTime;
    // Gears appended after Start are not turned, and a list that shrank is not overrun.
    const int n = std::min(iTotalGear, static_cast<int>(LIST_GEAR.size()));
    for (int i = 0; i < n; ++i) LIST_GEAR[static_cast<size_t>(i)].Update(dt);
}
