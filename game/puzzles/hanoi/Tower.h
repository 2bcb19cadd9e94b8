#pragma once
// One peg of the tower puzzle with its stack of discs, the bottom one first.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class HanoiPeach;

class Tower : public eng::Component {
  public:
    std::vector<eng::Ref<HanoiPeach>> LIST_HANOI_PEACH;
    // Where the bottom disc sits.
    eng::Ref<eng::GameObject> tranStartPoint;
    // The height of one disc on the stack, in world units.
    float fOffsetY = 0.2f;

    eng::Vec2 POS() const;
    int iTotalPeach() const { return static_cast<int>(LIST_HANOI_PEACH.size()); }

    // Puts the disc on top of this peg if it may rest there.
    void Add(HanoiPeach* peach);
    void Remove(HanoiPeach* peach);
    // The peg is empty or the disc is its top one.
    bool isTop(const HanoiPeach* peach) const;
    // Places every disc of the peg on its stack.
    void UpdatePeachPos();

  protected:
    void Start() override { UpdatePeachPos(); }
};
