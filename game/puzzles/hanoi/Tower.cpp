/*
 * Keeps one peg's discs as a list whose back is the top disc. Add enforces the stacking rule and
 * moves a disc between pegs, but changes no position; UpdatePeachPos has to follow to show the
 * result.
 */
#include "game/puzzles/hanoi/Tower.h"

#include <algorithm>

#include "engine/registry.h"
#include "game/data/TheDataManager.h"
#include "game/puzzles/hanoi/HanoiPeach.h"

HH_COMPONENT(Tower) {
    c.field("LIST_HANOI_PEACH", &Tower::LIST_HANOI_PEACH);
    c.field("tranStartPoint", &Tower::tranStartPoint, eng::Required);
    c.field("fOffsetY", &Tower::fOffsetY);
}

eng::Vec2 Tower::POS() const {
    const eng::GameObject* start = tranStartPoint.get();
    return start ? start->position() : eng::Vec2{};
}

bool Tower::isTop(const HanoiPeach* peach) const {
    return LIST_HANOI_PEACH.empty() || LIST_HANOI_PEACH.back().get() == peach;
}

void Tower::Remove(HanoiPeach* peach) {
    auto it = std::find_if(LIST_HANOI_PEACH.begin(), LIST_HANOI_PEACH.end(),
                           [&](const eng::Ref<HanoiPeach>& r) { return r.get() == peach; });
    if (it != LIST_HANOI_PEACH.end()) LIST_HANOI_PEACH.erase(it);
}

// A refused disc leaves both pegs untouched. On a top disc of 3, a 2 is accepted, while a 3 or a 4
// is turned away.
void Tower::Add(HanoiPeach* peach) {
    if (!peach) return;
    for (const eng::Ref<HanoiPeach>& r : LIST_HANOI_PEACH)
        if (r.get() == peach) {
            TheDataManager::DebugLog("Da chua!");
            return;
        }
    // Never on an equal or smaller disc.
    if (!LIST_HANOI_PEACH.empty())
        if (const HanoiPeach* top = LIST_HANOI_PEACH.back().get(); top && peach->iVALUE() >= top->iVALUE())
            return;
    // The old peg must be read before thisTower is overwritten, or the disc would stay listed on
    // two pegs.
    if (Tower* from = peach->thisTower.get()) from->Remove(peach);
    LIST_HANOI_PEACH.push_back(peach);
    peach->thisTower = this;
}

// The index is the height: with the start at y 1.0 and fOffsetY 0.2, the third disc sits at 1.4.
void Tower::UpdatePeachPos() {
    const eng::Vec2 start = POS();
    for (size_t i = 0; i < LIST_HANOI_PEACH.size(); ++i)
        if (HanoiPeach* peach = LIST_HANOI_PEACH[i].get())
            peach->vPOS({start.x, start.y + fOffsetY * static_cast<float>(i)});
}
