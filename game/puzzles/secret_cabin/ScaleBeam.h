#pragma once
// The beam of a weighing scale leaning towards the heavier pan, with the two pans hanging from its
// ends. It reads the pans' weights from the scale puzzle every frame, so the scale's own screen and
// the small scale in the study lean alike.
#include "engine/object.h"
#include "engine/registry.h"

class SecrectCabinetPuzzle;

class ScaleBeam : public eng::Component {
  public:
    eng::Ref<SecrectCabinetPuzzle> thisSecrectCabinetPuzzle;
    // The beam turns about its own position; the pans are its siblings, hung at the beam's ends.
    eng::Ref<eng::GameObject> tranBeam;
    eng::Ref<eng::GameObject> tranPan0;
    eng::Ref<eng::GameObject> tranPan1;
    // From the beam's pivot to each end, world units of the beam's parent.
    float fArm = 1;
    // Degrees of lean per unit of weight difference, and the most it leans.
    float fDegreesPerWeight = 2;
    float fMaxDegrees = 12;
    // How quickly the beam settles: the share of the remaining turn made in a second.
    float fSpeed = 6;

    // The lean the beam settles at for the pans as they stand: positive (anticlockwise) when the
    // first pan is heavier, which lowers it.
    float TargetAngle() const;
    // Sets the beam to an angle and hangs the pans at its ends.
    void Lean(float degrees);

  protected:
    void Start() override;
    void Update() override;
};
