#pragma once
// What the machine's parts (gears, bottles, the lever) share: they take a touch for the machine,
// and they compare items and colours the same way.
#include <string>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/inventory/CollectedItem.h"
#include "game/rooms/Item.h"

namespace machine_part {

// The machine reads which part was touched itself; the part only hands the touch on to the
// touchable object it is mounted on.
inline void PassTouch(const eng::Component& part, const eng::PointerEvent& ev) {
    for (eng::GameObject* o = part.gameObject() ? part.gameObject()->parent() : nullptr; o; o = o->parent())
        if (Item* owner = o->GetComponent<Item>()) {
            owner->OnPointerUp(ev);
            return;
        }
}

inline bool SameItem(const CollectedItem* item, const CollectedItem* wanted) {
    return item && wanted && item->strId == wanted->strId;
}

// Colours within the engine's tolerance.
inline bool SameColour(const eng::Color& a, const eng::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Positions within the engine's tolerance.
inline bool SamePlace(eng::Vec2 a, eng::Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}

}  // namespace machine_part
