/*
 * Slides an object sideways under the pointer, between two end markers. A press stores the offset
 * from object to pointer, and a drag subtracts it, so the object does not jump to the pointer.
 * Both convert the pointer through PointerWorld, which keeps the offset and the drag in the same
 * coordinates.
 */
#include "game/props/DragFan.h"

#include "engine/checks.h"

HH_COMPONENT(DragFan) {
    c.field("tranPoint1", &DragFan::tranPoint1, eng::Required);
    c.field("tranPoint2", &DragFan::tranPoint2, eng::Required);
    c.check([](const DragFan& self, eng::Checks& k) {
        const eng::GameObject* left = self.tranPoint1.get();
        const eng::GameObject* right = self.tranPoint2.get();
        if (left && right && left->position().x > right->position().x)
            k.problem("tranPoint1", "the track's first end must lie left of its second");
    });
}

void DragFan::Start() {
    thisCamera = eng::Camera::main();
    thisTran = gameObject();
    const eng::Vec2 at = gameObject()->position();
    vCurrentPos = at;
}

eng::Vec2 DragFan::PointerWorld(const eng::PointerEvent& ev) const {
    // The main camera of the fan's own room; the routing camera if there was none when it woke.
    if (const eng::Camera* camera = thisCamera.get()) return camera->ScreenToWorldPoint(ev.screen);
    return ev.world;
}

void DragFan::OnPointerDown(const eng::PointerEvent& ev) {
    vTempPos = PointerWorld(ev) - gameObject()->position();
}

void DragFan::OnPointerDrag(const eng::PointerEvent& ev) {
    const eng::GameObject* left = tranPoint1.get();
    const eng::GameObject* right = tranPoint2.get();
    if (!left || !right) return;
    vInputPos = PointerWorld(ev);
    const eng::Vec2 a = left->position();
    const eng::Vec2 b = right->position();
    float x;
    // On a level track from 0 to 10, a fan at 2 pressed at 2.5 has an offset of 0.5, so a pointer
    // at 6 puts it at 5.5; a pointer at 12 puts it at 10.
    if (a.x <= vInputPos.x && vInputPos.x <= b.x) {
        x = vInputPos.x - vTempPos.x;
    } else {
        // Beyond the track: the nearer end; on a tie the right one.
        x = (vInputPos - a).length() < (vInputPos - b).length() ? a.x : b.x;
    }
    // The height is kept; only x follows the pointer.
    const float y = gameObject()->position().y;
    gameObject()->setPosition({x, y});
    vCurrentPos = {x, y};
}
