/*
 * Slides a lever between two points by keeping a current and a target position. Start sets both to
 * the first point, Move picks a new target, and Update walks towards it frame by frame until the
 * two agree. A touch is handed up to the owning item, so it moves nothing by itself.
 */
#include "game/puzzles/reborn/MoveObject.h"

#include <cmath>

#include "engine/checks.h"
#include "engine/engine.h"
#include "game/feedback/GameFeedback.h"
#include "game/puzzles/reborn/MachinePart.h"

HH_COMPONENT(MoveObject) {
    c.field("tranPoint1", &MoveObject::tranPoint1, eng::Required);
    c.field("tranPoint2", &MoveObject::tranPoint2, eng::Required);
    c.field("fSpeed", &MoveObject::fSpeed);
    c.field("auMove", &MoveObject::auMove);
    c.op("Move", &MoveObject::Move);
    c.check([](const MoveObject& self, eng::Checks& k) {
        if (!(self.fSpeed > 0))
            k.problem("fSpeed", "a lever that does not move can never reach its other end");
    });
}

namespace {
eng::Vec2 PlaceOf(const eng::Ref<eng::GameObject>& point) {
    const eng::GameObject* p = point.get();
    return p ? p->position() : eng::Vec2{};
}
}  // namespace

// A missing point reads as the origin in PlaceOf, so tranPoint2 is tested first; otherwise a lever
// at the origin would count as on.
bool MoveObject::isON() const {
    const eng::GameObject* lever = thisTran.get();
    return lever && tranPoint2 && machine_part::SamePlace(lever->position(), PlaceOf(tranPoint2));
}

// Only a lever resting at tranPoint1 is sent to tranPoint2; a push in mid-travel sends it back to
// tranPoint1.
void MoveObject::Move() {
    feedback::PlayClip(auMove);
    vTargetPos =
        machine_part::SamePlace(vCurrentPos, PlaceOf(tranPoint1)) ? PlaceOf(tranPoint2) : PlaceOf(tranPoint1);
}

void MoveObject::OnPointerUp(const eng::PointerEvent& ev) {
    machine_part::PassTouch(*this, ev);
}

void MoveObject::Start() {
    thisTran = gameObject();
    vCurrentPos = PlaceOf(tranPoint1);
    vTargetPos = vCurrentPos;
    gameObject()->setPosition(vCurrentPos);
}

void MoveObject::Update() {
    if (machine_part::SamePlace(vCurrentPos, vTargetPos)) return;
    // At speed 4 and a 0.02 s frame the step is 0.08, so 0.05 left to go is covered at once.
    const float step = fSpeed * gameObject()->engine().time.deltaTime;
    const eng::Vec2 d = vTargetPos - vCurrentPos;
    const float left = std::sqrt(d.x * d.x + d.y * d.y);
    // The last step lands on the end exactly, so the lever reads as on.
    vCurrentPos = left <= step ? vTargetPos : vCurrentPos + d * (step / left);
    gameObject()->setPosition(vCurrentPos);
}
