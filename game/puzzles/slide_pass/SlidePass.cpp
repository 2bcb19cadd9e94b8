/*
 * Collects a pointer stroke over the lock's points and compares it with the target when the
 * pointer is released. Update runs the whole cycle: while the pointer is held it extends
 * ListPlayerPoint and redraws the line, and on release it judges the stroke and empties the list.
 * Success is kept only in the player data, where SildePassCabinet reads the same flag, and once it
 * is set Update does nothing more.
 */
#include "game/puzzles/slide_pass/SlidePass.h"

#include <algorithm>
#include <string>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

HH_COMPONENT(SlidePass) {
    c.field("ArraySlidePoint", &SlidePass::ArraySlidePoint, eng::Required);
    c.field("ListCorrectPoint", &SlidePass::ListCorrectPoint, eng::Required);
    c.field("thisLineRenderer", &SlidePass::thisLineRenderer, eng::Required);
    c.field("thisCamera", &SlidePass::thisCamera, eng::Required);
    c.field("GoToRoom", &SlidePass::GoToRoom, eng::Required);
    c.field("auTouching", &SlidePass::auTouching);
    c.field("auTouchingOff", &SlidePass::auTouchingOff);
    // A stroke holds each point once and at most twelve: a target outside the lock's points, with a
    // point twice, or longer than that could never be drawn.
    c.check([](const SlidePass& self, eng::Checks& k) {
        if (self.ListCorrectPoint.empty() || self.ListCorrectPoint.size() > SlidePass::kMaxPoints)
            k.problem("ListCorrectPoint", "the target needs one to twelve points");
        for (size_t i = 0; i < self.ListCorrectPoint.size(); ++i) {
            const eng::GameObject* o = self.ListCorrectPoint[i].get();
            const std::string at = "ListCorrectPoint/" + std::to_string(i);
            bool onLock = false;
            for (const auto& p : self.ArraySlidePoint) onLock |= p.get() == o;
            if (!o || !onLock) k.problem(at, "a point of the target is not one of the lock's points");
            // Compares only with earlier entries, so a point at indexes 0 and 2 is reported once,
            // at 2.
            for (size_t j = 0; j < i; ++j)
                if (self.ListCorrectPoint[j].get() == o) k.problem(at, "a point of the target comes twice");
        }
    });
}

bool SlidePass::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->SLIDE_PUZZLE;
}

bool SlidePass::CheckSlide() const {
    // Equal sizes make the shared index below valid. For a target A, B, C, the stroke A, B fails
    // here and A, C, B fails at index 1.
    if (ListCorrectPoint.size() != ListPlayerPoint.size()) return false;
    for (size_t i = 0; i < ListCorrectPoint.size(); ++i)
        if (ListCorrectPoint[i].get() != ListPlayerPoint[i].get()) return false;
    return true;
}

void SlidePass::DrawLine(bool toPointer, eng::Vec2 pointer) {
    eng::LineRenderer* line = thisLineRenderer.get();
    if (!line) return;
    line->points.clear();
    for (const auto& ref : ListPlayerPoint)
        if (const eng::GameObject* p = ref.get()) line->points.push_back(p->position());
    if (toPointer && !line->points.empty()) line->points.push_back(pointer);
    // A line needs two ends: one touched point plus the pointer is drawn, while one point alone
    // leaves nothing.
    if (line->points.size() < 2) line->points.clear();
}

void SlidePass::Update() {
    if (isFinish()) return;
    eng::Camera* camera = thisCamera.get();
    const eng::Vec2 at = eng::Input::pointerPosition();
    if (eng::Input::GetPointer()) {
        eng::GameObject* hit = thisRaycastClicker.GetObjCollider(camera, at.x, at.y);
        // The wall behind the lock has a collider too; only the lock's points make a stroke.
        const bool point = hit && std::any_of(ArraySlidePoint.begin(), ArraySlidePoint.end(),
                                              [&](const auto& p) { return p.get() == hit; });
        const bool seen = std::any_of(ListPlayerPoint.begin(), ListPlayerPoint.end(),
                                      [&](const auto& p) { return p.get() == hit; });
        // A pointer resting on a point hits it again every frame, so without the seen test one
        // point would fill the stroke and repeat its sound.
        if (point && !seen && ListPlayerPoint.size() < kMaxPoints) {
            ListPlayerPoint.emplace_back(hit);
            feedback::PlayClip(auTouching);
        }
        // Redrawn on every held frame, even when no point was added, because the last end follows
        // the pointer.
        DrawLine(true, camera ? camera->ScreenToWorldPoint(at) : at);
    }
    if (eng::Input::GetPointerUp()) {
        if (CheckSlide()) {
            if (TheDataManager* data = TheDataManager::GetInstance(); data && data->PLAYER_DATA)
                data->PLAYER_DATA->SLIDE_PUZZLE = true;
            ListPlayerPoint.clear();
            // Drawing from the list just emptied is what erases the line.
            DrawLine(false, at);
            feedback::PlaySound(feedback::SOUND::finish_puzzle);
            if (Room* room = GoToRoom.get()) room->Active(true);
            return;
        }
        // Noted before the list is cleared, so a release that touched no point stays silent.
        const bool stroke = !ListPlayerPoint.empty();
        ListPlayerPoint.clear();
        DrawLine(false, at);
        if (stroke) feedback::PlayClip(auTouchingOff);
    }
}
