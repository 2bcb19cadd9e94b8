#pragma once
// A timer that ends its own object after a while: deactivates it (touch effects, the info text, which
// come back) or destroys it.
#include "engine/object.h"
#include "engine/registry.h"

class TimeLife : public eng::Component {
  public:
    HH_NAMED_ENUM(ACTIVE, DESTROY = 0, ACTIVE = 1)

    ACTIVE eActive = ACTIVE::DESTROY;
    float fTimelife = 1;
    // Doubles the life span. Time is still counted in game time.
    bool bUnscaleTime = false;
    // The time left; below 0 once the timer has run out.
    float fCountTime = 0;
    eng::Ref<eng::GameObject> _gameobject;

    // Starts the life span over.
    void Reset();

  protected:
    void Awake() override { _gameobject = gameObject(); }
    void OnEnable() override { Reset(); }
    void Update() override;
};
