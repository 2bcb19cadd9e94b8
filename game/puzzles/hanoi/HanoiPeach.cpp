/*
 * Gives a disc its position through thisTransform, which Awake fills, and asks its peg whether it
 * lies on top; a disc without a peg is not on top and cannot be picked up.
 */
#include "game/puzzles/hanoi/HanoiPeach.h"

#include "engine/registry.h"
#include "game/puzzles/hanoi/Tower.h"

HH_COMPONENT(HanoiPeach) {
    c.field("iValue", &HanoiPeach::iValue, eng::Required);
    c.field("thisTower", &HanoiPeach::thisTower, eng::Required);
}

eng::Vec2 HanoiPeach::vPOS() const {
    const eng::GameObject* o = thisTransform.get();
    return o ? o->position() : eng::Vec2{};
}

void HanoiPeach::vPOS(eng::Vec2 p) {
    if (eng::GameObject* o = thisTransform.get()) o->setPosition(p);
}

bool HanoiPeach::isTop() const {
    const Tower* tower = thisTower.get();
    return tower && tower->isTop(this);
}
