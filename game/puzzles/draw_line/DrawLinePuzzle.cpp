/*
 * Builds the stroke from taps, each read on the pointer's release. LIST_PLAYER_POINT holds the
 * dots in the order visited and thisCurrentDrawPoint1 the last of them; the two have to be set and
 * cleared together, so ResetRedMark and Forget are called as a pair. A further dot is accepted
 * only if it adds a new allowed segment, so counting dots is enough to tell that the figure is
 * finished. Solving and skipping both raise the record's flag and unlock the picture at once, and
 * Finish changes the room after a delay.
 */
#include "game/puzzles/draw_line/DrawLinePuzzle.h"

#include "engine/checks.h"
#include "engine/engine.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/hints/SkipPuzzleButton.h"
#include "game/puzzles/draw_line/DrawLinePic.h"
#include "game/puzzles/draw_line/DrawPoint.h"
#include "game/rooms/Room.h"

HH_COMPONENT(DrawLinePuzzle) {
    c.base<Puzzle>();
    c.field("thisCamera", &DrawLinePuzzle::thisCamera, eng::Required);
    c.field("LIST_DRAW_POINT", &DrawLinePuzzle::LIST_DRAW_POINT, eng::Required);
    c.field("thisLineRender", &DrawLinePuzzle::thisLineRender, eng::Required);
    c.field("GoToRoom", &DrawLinePuzzle::GoToRoom, eng::Required);
    c.field("thisDrawLinePic", &DrawLinePuzzle::thisDrawLinePic, eng::Required);
    c.field("objDebugObj", &DrawLinePuzzle::objDebugObj);
    c.field("thisSkipPuzzleButton", &DrawLinePuzzle::thisSkipPuzzleButton);
    c.field("iTOTAL_LINE", &DrawLinePuzzle::iTOTAL_LINE, eng::Required);
    c.field("auTouchingOn", &DrawLinePuzzle::auTouchingOn);
    c.field("auTouchingOff", &DrawLinePuzzle::auTouchingOff);
    c.field("auFinish", &DrawLinePuzzle::auFinish);
    c.op("Finish", &DrawLinePuzzle::Finish);
    c.check([](const DrawLinePuzzle& self, eng::Checks& k) {
        // At 0 a single tapped dot would already pass for the finished figure, since
        // isFinishPuzzle asks for iTOTAL_LINE + 1 dots.
        if (self.iTOTAL_LINE < 1) k.problem("iTOTAL_LINE", "the figure has at least one segment");
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

bool DrawLinePuzzle::isFinish() const {
    const TheDataManager::ThePlayerData* r = Record();
    return r && r->R7_DRAW_LINE_PUZZLE;
}

void DrawLinePuzzle::isFinish(bool v) {
    if (TheDataManager::ThePlayerData* r = Record()) r->R7_DRAW_LINE_PUZZLE = v;
}

void DrawLinePuzzle::Start() {
    const TheDataManager* data = TheDataManager::GetInstance();
    if (eng::GameObject* debug = objDebugObj.get())
        debug->SetActive(data && data->eMODE() == TheDataManager::MODE::debug);
}

bool DrawLinePuzzle::isDrawed2Point(const DrawPoint* a, const DrawPoint* b) const {
    // A segment is known by its two dots. Told apart by its length alone, two different segments of
    // one length would count as one, and a figure with such a pair could never be finished.
    for (size_t i = 1; i < LIST_PLAYER_POINT.size(); ++i) {
        const DrawPoint* p = LIST_PLAYER_POINT[i - 1].get();
        const DrawPoint* q = LIST_PLAYER_POINT[i].get();
        // On a stroke through dots 1, 2, 3 the pairs are 1-2 and 2-3, so asking for 3 and 2 gives
        // true, and asking for 1 and 3 gives false.
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

// Goes through the dots of the whole figure, not just the stroke's, because the red marks stand on
// neighbours the stroke may not have reached. The current dot is left to Forget; if it were kept,
// the next tap would be judged as a step from a dot no longer on the stroke.
void DrawLinePuzzle::ResetRedMark() {
    for (const eng::Ref<DrawPoint>& ref : LIST_DRAW_POINT)
        if (DrawPoint* dot = ref.get()) {
            dot->ShowNeibouth(false);
            dot->ShowMe(false);
        }
    LIST_PLAYER_POINT.clear();
    if (eng::LineRenderer* line = thisLineRender.get()) line->SetPositionCount(0);
    feedback::PlayClip(auTouchingOff);
}

std::vector<eng::Vec2> DrawLinePuzzle::ConvertToArrayPos() const {
    std::vector<eng::Vec2> out;
    for (const eng::Ref<DrawPoint>& ref : LIST_PLAYER_POINT)
        if (const DrawPoint* dot = ref.get()) out.push_back(dot->POS());
    return out;
}

bool DrawLinePuzzle::isFinishPuzzle() const {
    // A figure of 5 segments needs 6 entries; a dot passed twice is entered twice.
    return static_cast<int>(LIST_PLAYER_POINT.size()) == iTOTAL_LINE + 1;
}

void DrawLinePuzzle::Forget() {
    thisCurrentDrawPoint1 = nullptr;
    thisCurrentDrawPoint2 = nullptr;
}

void DrawLinePuzzle::Update() {
    if (isFinish() || !eng::Input::GetPointerUp()) return;
    // A press on a heads-up button is the button's: it must not read as a tap beside the dots,
    // which would wipe the stroke.
    if (const eng::Engine* e = eng::Engine::currentOrNull(); e && e->pressBeganOnWidget()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y);
    DrawPoint* dot = hit ? hit->GetComponent<DrawPoint>() : nullptr;
    if (!hit) {
        ResetRedMark();
        Forget();
    } else if (hit == objDebugObj.get()) {
        // Tested after the empty hit, because an unset debug object is null and would otherwise
        // match a tap on nothing.
        QuickFinish();
        return;
    } else if (SkipPuzzleButton* skip = thisSkipPuzzleButton.get(); skip && hit == skip->gameObject()) {
        // Too few gems and the button opens more_gems itself; the stroke is left as it was.
        skip->Skip();
        if (skip->IS_DONE()) QuickFinish();
        return;
    } else if (dot && !thisCurrentDrawPoint1) {
        // The first dot draws no segment, so there is nothing to check and the stroke may start
        // anywhere.
        thisCurrentDrawPoint1 = dot;
        dot->ShowMe(true);
        dot->ShowNeibouth(true);
        LIST_PLAYER_POINT.push_back(dot);
        feedback::PlayClip(auTouchingOn);
    } else if (dot) {
        DrawPoint* current = thisCurrentDrawPoint1.get();
        thisCurrentDrawPoint2 = dot;
        const bool neighbour = current->isNeibouth(dot);
        bool drawn = false;
        if (neighbour) {
            // The old marks go first: the tapped dot is one of the current dot's neighbours, so
            // clearing those afterwards would switch off its new black mark.
            current->ShowMe(false);
            current->ShowNeibouth(false);
            dot->ShowMe(true);
            dot->ShowNeibouth(true);
            // Asked before the dot joins the stroke; afterwards the new segment would find itself
            // and count as already drawn.
            drawn = isDrawed2Point(current, dot);
        }
        // A second tap on the current dot also ends up here, unless the dot lists itself as a
        // neighbour.
        if (!neighbour || drawn) {
            ResetRedMark();
            Forget();
        } else {
            LIST_PLAYER_POINT.push_back(dot);
            thisCurrentDrawPoint1 = dot;
            thisCurrentDrawPoint2 = nullptr;
            if (eng::LineRenderer* line = thisLineRender.get()) {
                // The points are the dots' world positions, so the line must not add its own
                // object's placement to them.
                line->useWorldSpace = true;
                line->points = ConvertToArrayPos();
            }
            feedback::PlayClip(auTouchingOn);
        }
    }
    if (isFinishPuzzle()) SetFinish();
}

// Takes the same steps as SetFinish, but with no complete stroke and a shorter wait. Its callers
// return straight afterwards, so the stroke is not tested in that frame.
void DrawLinePuzzle::QuickFinish() {
    isFinish(true);
    if (DrawLinePic* pic = thisDrawLinePic.get()) pic->Unlock(true);
    Invoke("Finish", 0.2f);
}

void DrawLinePuzzle::SetFinish() {
    // With the flag up Update returns at once, so no tap can change the stroke or finish it a
    // second time while the delay runs.
    isFinish(true);
    if (DrawLinePic* pic = thisDrawLinePic.get()) pic->Unlock(true);
    Invoke("Finish", 1.0f);
}

void DrawLinePuzzle::Finish() {
    feedback::PlayClip(auFinish);
    if (Room* room = GoToRoom.get()) room->Active(true);
    // The base version has to be named: a plain SetFinish() would call this class's override,
    // which schedules Finish again, and so on without end.
    Puzzle::SetFinish();
}
