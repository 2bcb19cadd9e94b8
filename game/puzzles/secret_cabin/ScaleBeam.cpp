/*
 * Turns the difference between the two pan weights into a beam angle and eases the beam towards
 * it. TargetAngle computes the goal, Lean applies an angle to the beam and both pans, and Update
 * moves a share of the way each frame. The beam's own rotation is the only state carried between
 * frames.
 */
#include "game/puzzles/secret_cabin/ScaleBeam.h"

#include <algorithm>
#include <cmath>

#include "engine/services.h"
#include "game/puzzles/secret_cabin/SecrectCabinetPuzzle.h"

HH_COMPONENT(ScaleBeam) {
    c.field("thisSecrectCabinetPuzzle", &ScaleBeam::thisSecrectCabinetPuzzle, eng::Required);
    c.field("tranBeam", &ScaleBeam::tranBeam, eng::Required);
    c.field("tranPan0", &ScaleBeam::tranPan0, eng::Required);
    c.field("tranPan1", &ScaleBeam::tranPan1, eng::Required);
    c.field("fArm", &ScaleBeam::fArm);
    c.field("fDegreesPerWeight", &ScaleBeam::fDegreesPerWeight);
    c.field("fMaxDegrees", &ScaleBeam::fMaxDegrees);
    c.field("fSpeed", &ScaleBeam::fSpeed);
}

float ScaleBeam::TargetAngle() const {
    const SecrectCabinetPuzzle* scale = thisSecrectCabinetPuzzle.get();
    if (!scale) return 0;
    // With the default settings, pans of 7 and 4 give 3 * 2 = 6 degrees, while 10 against 0 gives
    // 20 and is held at 12.
    const float lean =
        static_cast<float>(scale->GetPanWeight(0) - scale->GetPanWeight(1)) * fDegreesPerWeight;
    return std::clamp(lean, -fMaxDegrees, fMaxDegrees);
}

void ScaleBeam::Lean(float degrees) {
    eng::GameObject* beam = tranBeam.get();
    if (!beam) return;
    beam->setLocalRotation(degrees);
    const eng::Vec2 pivot = beam->localPosition();
    // The pans sit at opposite ends of one rotated arm, and only their positions are set, so they
    // do not tilt with the beam.
    const eng::Vec2 end = eng::Vec2{fArm, 0}.rotated(degrees);
    if (eng::GameObject* pan = tranPan0.get()) pan->setLocalPosition({pivot.x - end.x, pivot.y - end.y});
    if (eng::GameObject* pan = tranPan1.get()) pan->setLocalPosition({pivot.x + end.x, pivot.y + end.y});
}

// A scale seen for the first time stands as its pans weigh, without swinging into place.
void ScaleBeam::Start() {
    Lean(TargetAngle());
}

void ScaleBeam::Update() {
    const eng::GameObject* beam = tranBeam.get();
    if (!beam) return;
    const float now = beam->localRotation();
    const float target = TargetAngle();
    // Capped at 1 so that a long frame lands on the target instead of swinging past it.
    const float step = std::min(1.0f, fSpeed * eng::Time::deltaTime());
    // Each step covers only a share of what is left, so the last hundredth of a degree is closed
    // by a jump.
    Lean(std::abs(target - now) < 0.01f ? target : now + (target - now) * step);
}
