#pragma once
// The machine's start lever: it slides between its off end and its on end along a straight track,
// at a steady speed, each push sending it to the other end.
#include "engine/assets.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

class MoveObject : public eng::Component {
  public:
    // Its own object, taken when it first becomes active.
    eng::Ref<eng::GameObject> thisTran;
    // The off and on ends of the track.
    eng::Ref<eng::GameObject> tranPoint1;
    eng::Ref<eng::GameObject> tranPoint2;
    // World units per second of game time.
    float fSpeed = 4;
    eng::Vec2 vCurrentPos;
    eng::Vec2 vTargetPos;
    // The clank of a push; may be empty.
    const eng::AudioClip* auMove = nullptr;

    // At its on end.
    bool isON() const;
    // Off to the other end.
    void Move();

    // A touch on the lever is a touch on the machine it belongs to.
    void OnPointerUp(const eng::PointerEvent& ev) override;

  protected:
    void Start() override;
    void Update() override;
};
