/*
 * Runs the dragging of discs and notices the win. Update picks up a top disc on pointer down,
 * moves it with the pointer, and on release offers it to the nearest Tower, whose Add decides. The
 * disc stays in its old peg's list throughout the drag, so a refused move needs no undoing beyond
 * UpdateAllPeach. When isFinish holds after a drop, SetFinish saves the result, opens the table's
 * cabinet and schedules ReturnRoom.
 */
#include "game/puzzles/hanoi/TowerHaNoiPass.h"

#include <cmath>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/puzzles/hanoi/HanoiPeach.h"
#include "game/puzzles/hanoi/HanoiTable.h"
#include "game/puzzles/hanoi/Tower.h"
#include "game/rooms/Room.h"

HH_COMPONENT(TowerHaNoiPass) {
    c.base<Puzzle>();
    c.field("thisHanoiTable", &TowerHaNoiPass::thisHanoiTable, eng::Required);
    c.field("LIST_TOWER", &TowerHaNoiPass::LIST_TOWER, eng::Required);
    c.field("thisCamera", &TowerHaNoiPass::thisCamera);
    c.field("auTouching", &TowerHaNoiPass::auTouching);
    c.field("auTouchingOff", &TowerHaNoiPass::auTouchingOff);
    c.field("GoToRoom", &TowerHaNoiPass::GoToRoom, eng::Required);
    c.op("ReturnRoom", &TowerHaNoiPass::ReturnRoom);
    c.check([](const TowerHaNoiPass& self, eng::Checks& k) {
        if (self.LIST_TOWER.size() != 3) k.problem("LIST_TOWER", "the puzzle has three pegs");
    });
}

TowerHaNoiPass* TowerHaNoiPass::instance = nullptr;

void TowerHaNoiPass::Awake() {
    // The first one awake keeps the place; OnDestroy clears it only for that same object.
    if (!instance) instance = this;
}

void TowerHaNoiPass::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TowerHaNoiPass::Start() {
    if (!thisCamera) thisCamera = eng::Camera::main();
}

bool TowerHaNoiPass::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    if (data && data->PLAYER_DATA && data->PLAYER_DATA->HANOI_TOWER_PUZZLE) return true;
    const Tower* goal = LIST_TOWER.size() > 2 ? LIST_TOWER[2].get() : nullptr;
    // The count is enough, since Tower::Add accepts only a smaller disc on a larger one.
    return goal && goal->iTotalPeach() == 5;
}

// Measures to each peg's start point. For pegs at x -3, 0 and 3 and a point at x 2 on the same
// height, the distances are 5, 2 and 1, so the third wins. On a tie the earlier peg stays. Pegs 10
// units away or more are not considered; if that rules out all of them, the first entry is
// returned.
Tower* TowerHaNoiPass::GetNearestTower(eng::Vec2 point) const {
    Tower* best = LIST_TOWER.empty() ? nullptr : LIST_TOWER[0].get();
    float bestDistance = 10.0f;
    for (const eng::Ref<Tower>& ref : LIST_TOWER) {
        Tower* tower = ref.get();
        if (!tower) continue;
        const eng::Vec2 d = point - tower->POS();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance < bestDistance) {
            best = tower;
            bestDistance = distance;
        }
    }
    return best;
}

void TowerHaNoiPass::UpdateAllPeach() {
    for (const eng::Ref<Tower>& ref : LIST_TOWER)
        if (Tower* tower = ref.get()) tower->UpdatePeachPos();
}

void TowerHaNoiPass::Update() {
    const eng::Vec2 pointer = eng::Input::pointerPosition();
    if (eng::Input::GetPointerDown()) {
        // Once solved, no disc can be picked up, so the drop below cannot report the win again.
        if (isFinish()) return;
        eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), pointer.x, pointer.y);
        HanoiPeach* peach = hit ? hit->GetComponent<HanoiPeach>() : nullptr;
        if (peach && peach->isTop()) {
            thisMovingPeach = hit;
            feedback::PlayClip(auTouching);
        } else if (hit) {
            feedback::PlayClip(auTouchingOff);
        }
    }
    eng::GameObject* moving = thisMovingPeach.get();
    if (!moving) return;
    if (eng::Input::GetPointer())
        if (const eng::Camera* camera = thisCamera.get())
            moving->setPosition(camera->ScreenToWorldPoint(pointer));
    if (eng::Input::GetPointerUp()) {
        HanoiPeach* peach = moving->GetComponent<HanoiPeach>();
        if (Tower* tower = GetNearestTower(peach ? peach->vPOS() : moving->position())) {
            const Tower* from = peach ? peach->thisTower.get() : nullptr;
            // On the disc's own peg Add changes nothing, and no refusal sound follows because
            // tower equals from.
            tower->Add(peach);
            // Another peg that would not take it: the disc goes back where it was.
            if (peach && tower != from && peach->thisTower.get() == from) feedback::PlayClip(auTouchingOff);
        }
        thisMovingPeach = nullptr;
        // Puts the discs back in their stacks, whether the move was taken or refused; until now
        // the dragged one lay where it was released.
        UpdateAllPeach();
        if (isFinish()) SetFinish();
    }
}

void TowerHaNoiPass::SetFinish() {
    if (TheDataManager* data = TheDataManager::GetInstance(); data && data->PLAYER_DATA)
        data->PLAYER_DATA->HANOI_TOWER_PUZZLE = true;
    if (HanoiTable* table = thisHanoiTable.get()) table->Open();
    // The half second leaves the puzzle room in place for a moment before GoToRoom is activated.
    // The name must match the one registered above.
    Invoke("ReturnRoom", 0.5f);
    Puzzle::SetFinish();
}

void TowerHaNoiPass::ReturnRoom() {
    if (Room* room = GoToRoom.get()) room->Active(true);
    feedback::ShowPopup(feedback::POP_UP::rate_us);
}
