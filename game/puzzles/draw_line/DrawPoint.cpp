/*
 * Shows a dot's state through one mark object, objRed, which is recoloured and switched on or off,
 * so the last call decides what is seen. ShowMe acts on the dot itself, ShowNeibouth on the dots
 * it lists.
 */
#include "game/puzzles/draw_line/DrawPoint.h"

#include "engine/components.h"
#include "engine/registry.h"

HH_COMPONENT(DrawPoint) {
    c.field("LIST_NEIBOUTH", &DrawPoint::LIST_NEIBOUTH, eng::Required);
    c.field("objRed", &DrawPoint::objRed, eng::Required);
}

namespace {

void Mark(eng::GameObject* mark, bool show, eng::Color tint) {
    if (!mark) return;
    mark->SetActive(show);
    if (auto* r = mark->GetComponent<eng::SpriteRenderer>()) r->color = tint;
}

}  // namespace

void DrawPoint::Start() {
    thisTran = gameObject();
    iUsed = static_cast<int>(LIST_NEIBOUTH.size());
}

eng::Vec2 DrawPoint::POS() const {
    return gameObject()->position();
}

// Reads this dot's list only, so a segment that may be drawn both ways has to be listed at both of
// its dots.
bool DrawPoint::isNeibouth(const DrawPoint* dot) const {
    for (const eng::Ref<DrawPoint>& n : LIST_NEIBOUTH)
        if (n.get() == dot) return true;
    return false;
}

void DrawPoint::ShowMe(bool act) {
    Mark(objRed.get(), act, eng::Color{0, 0, 0, 1});
    if (act) iUsed = static_cast<int>(LIST_NEIBOUTH.size());
}

void DrawPoint::ShowRedMark(bool act) {
    // iUsed is the number of listed neighbours, so a dot that lists none is not offered in red.
    if (iUsed <= 0) {
        if (eng::GameObject* mark = objRed.get()) mark->SetActive(false);
        return;
    }
    Mark(objRed.get(), act, eng::Color{1, 0, 0, 1});
}

void DrawPoint::ShowNeibouth(bool show) {
    isShowingNeibouth = show;
    for (const eng::Ref<DrawPoint>& n : LIST_NEIBOUTH)
        if (DrawPoint* dot = n.get()) dot->ShowRedMark(show);
}
