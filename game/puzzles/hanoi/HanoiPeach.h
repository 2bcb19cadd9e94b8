#pragma once
// One disc of the tower puzzle: its size and the peg it rests on.
#include "engine/math.h"
#include "engine/object.h"

class Tower;

class HanoiPeach : public eng::Component {
  public:
    // The disc's size; a larger value is a larger disc.
    int iValue = 0;
    // The peg holding it; Tower::Add keeps it up to date.
    eng::Ref<Tower> thisTower;
    eng::Ref<eng::GameObject> thisTransform;

    int iVALUE() const { return iValue; }
    eng::Vec2 vPOS() const;
    void vPOS(eng::Vec2 p);
    bool isTop() const;

  protected:
    void Awake() override { thisTransform = gameObject(); }
};
