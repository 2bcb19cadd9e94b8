#pragma once
// The ring lock on the study's wall safe: four concentric rings, each dragged round its centre. A
// held ring follows the pointer's direction from its centre, smoothed; on every release each ring
// clicks to the middle of one of eight 45° sectors. The three outer rings at their marks open the
// lock (the innermost ring turns but is never tested), and the game goes back to the study.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "game/rooms/RaycastClicker.h"

class CircleCabinPuzzle : public eng::Component {
  public:
    RaycastClicker thisRaycastClicker;
    eng::Ref<eng::Camera> thisCamera;
    // The object being turned, or none. Whatever carries a collider in the lock's room can be.
    eng::Ref<eng::GameObject> tranToRotation;
    eng::Ref<eng::GameObject> tranCircle0;
    eng::Ref<eng::GameObject> tranCircle1;
    eng::Ref<eng::GameObject> tranCircle2;
    eng::Ref<eng::GameObject> tranCircle3;
    // Played when a ring is grabbed.
    const eng::AudioClip* auTouching = nullptr;

    bool isFinish() const;

    // The middle of the 45° sector the angle lies strictly inside; 0 on a sector's edge or outside
    // 0..360.
    static int GetIntZ(float angle);
    void Check();

  protected:
    void Update() override;

  private:
    eng::Sequence IeFinish();
};
