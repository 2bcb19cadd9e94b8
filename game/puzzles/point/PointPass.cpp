/*
 * Counts lit lamps and judges them when the count reaches TOTAL_POINT. Update passes each pointer
 * release to Tap, which flips the lamp hit and keeps iCountPoint in step; at six it calls
 * CheckPass, which can set the saved POINT_PUZZLE flag, then either leaves for GoToRoom or
 * schedules ResetPoint. Which lamps are lit is recorded in their sprites alone, so a sprite must
 * change together with the count.
 */
#include "game/puzzles/point/PointPass.h"

#include <set>
#include <string>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

HH_COMPONENT(PointPass) {
    c.field("sprOn", &PointPass::sprOn, eng::Required);
    c.field("sprOff", &PointPass::sprOff, eng::Required);
    c.field("LIST_BUTTON", &PointPass::LIST_BUTTON, eng::Required);
    c.field("LIST_CORRECT_BUTTON", &PointPass::LIST_CORRECT_BUTTON, eng::Required);
    c.field("thisCamera", &PointPass::thisCamera, eng::Required);
    c.field("GoToRoom", &PointPass::GoToRoom, eng::Required);
    c.field("auTouching", &PointPass::auTouching);
    c.op("ResetPoint", &PointPass::ResetPoint);
    // The panel is judged with six lamps lit: a pattern of any other size, or with a lamp that is
    // not on the panel, could never be lit.
    c.check([](const PointPass& self, eng::Checks& k) {
        std::set<const eng::GameObject*> lamps;
        for (size_t i = 0; i < self.LIST_BUTTON.size(); ++i) {
            const eng::GameObject* o = self.LIST_BUTTON[i].get();
            if (!o || !o->GetComponent<eng::SpriteRenderer>())
                k.problem("LIST_BUTTON/" + std::to_string(i), "a lamp needs a sprite display");
            lamps.insert(o);
        }
        std::set<const eng::GameObject*> pattern;
        for (size_t i = 0; i < self.LIST_CORRECT_BUTTON.size(); ++i) {
            const eng::GameObject* o = self.LIST_CORRECT_BUTTON[i].get();
            if (!lamps.count(o))
                k.problem("LIST_CORRECT_BUTTON/" + std::to_string(i),
                          "a lamp of the pattern is not on the panel");
            pattern.insert(o);
        }
        // Both sizes matter: six entries naming one lamp twice give a set of five, and seven
        // entries covering six lamps give a set of six but a list of seven; either is reported.
        if (pattern.size() != static_cast<size_t>(PointPass::TOTAL_POINT) ||
            self.LIST_CORRECT_BUTTON.size() != pattern.size())
            k.problem("LIST_CORRECT_BUTTON",
                      "the pattern needs six different lamps: the panel is judged with six lit");
    });
}

bool PointPass::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->POINT_PUZZLE;
}

void PointPass::Start() {
    ResetPoint();
}

void PointPass::ResetPoint() {
    // Count and sprites are cleared together; a count left at six would make Tap refuse every
    // touch.
    iCountPoint = 0;
    for (const eng::Ref<eng::GameObject>& ref : LIST_BUTTON)
        if (eng::GameObject* lamp = ref.get())
            if (auto* r = lamp->GetComponent<eng::SpriteRenderer>()) r->sprite = sprOff;
}

bool PointPass::isOn(const eng::GameObject* lamp) const {
    const eng::SpriteRenderer* r = lamp ? lamp->GetComponent<eng::SpriteRenderer>() : nullptr;
    return r && r->sprite == sprOn;
}

void PointPass::CheckPass() {
    // Looks only for pattern lamps that are dark, not for extra lit ones. That is enough because
    // Tap calls it with exactly six lit and the pattern holds six different lamps.
    for (const eng::Ref<eng::GameObject>& ref : LIST_CORRECT_BUTTON)
        if (!isOn(ref.get())) return;
    TheDataManager* data = TheDataManager::GetInstance();
    if (data && data->PLAYER_DATA) data->PLAYER_DATA->POINT_PUZZLE = true;
}

void PointPass::Update() {
    if (eng::Input::GetPointerUp()) Tap(eng::Input::pointerPosition());
}

void PointPass::Tap(eng::Vec2 screen) {
    // While six lamps wait for the delayed ResetPoint, 6 > 5 holds and taps are ignored, so the
    // count cannot pass six.
    if (iCountPoint > TOTAL_POINT - 1 || isFinish()) return;
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), screen.x, screen.y);
    if (!hit) return;
    bool lamp = false;
    // The ray may hit some other collider, and only objects in LIST_BUTTON may change the count.
    for (const eng::Ref<eng::GameObject>& ref : LIST_BUTTON) lamp |= ref.get() == hit;
    if (!lamp) return;
    auto* r = hit->GetComponent<eng::SpriteRenderer>();
    if (!r) return;
    if (r->sprite == sprOff) {
        r->sprite = sprOn;
        ++iCountPoint;
    } else {
        r->sprite = sprOff;
        --iCountPoint;
    }
    if (iCountPoint == TOTAL_POINT) {
        CheckPass();
        if (isFinish()) {
            // The lock answers the right pattern by going back, without the tap's sound.
            if (Room* room = GoToRoom.get()) StartSequence(room->IeActive(true, 0.6f));
            return;
        }
        Invoke("ResetPoint", 0.5f);
    }
    feedback::PlayClip(auTouching);
}
