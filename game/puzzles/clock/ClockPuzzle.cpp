/*
 * Steps the hands on taps and watches for the record's time. Here isFinish compares the hands with
 * the record, while _finish is the latch that stops input: Start takes it from the record's flag
 * and Check raises it. Check writes the flag at once but leaves the room change to SetFinish a
 * quarter of a second later, which also has the room's Clock show the time.
 */
#include "game/puzzles/clock/ClockPuzzle.h"

#include <cmath>

#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/props/Film.h"
#include "game/puzzles/clock/Clock.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(ClockPuzzle) {
    c.base<Puzzle>();
    c.field("objMinHand", &ClockPuzzle::objMinHand, eng::Required);
    c.field("objHourHand", &ClockPuzzle::objHourHand, eng::Required);
    c.field("auTouching", &ClockPuzzle::auTouching);
    c.field("thisClock", &ClockPuzzle::thisClock, eng::Required);
    c.field("thisFilm", &ClockPuzzle::thisFilm, eng::Required);
    c.field("thisCamera", &ClockPuzzle::thisCamera, eng::Required);
    c.op("SetFinish", &ClockPuzzle::SetFinish);
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

float Wrapped(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

// Clockwise lowers the angle, so one step from twelve is 330 and reads (360 - 330) / 30 = 1. The
// wrapped angle stays below 360, so the result is never 0; a missing hand reads as 12.
int ClockPuzzle::GetHout() const {
    const eng::GameObject* hand = objHourHand.get();
    const float h = hand ? Wrapped(hand->localRotation()) : 0;
    return static_cast<int>(std::ceil((360.0f - h) / 30.0f));
}

int ClockPuzzle::GetMin() const {
    const eng::GameObject* hand = objMinHand.get();
    const float m = hand ? Wrapped(hand->localRotation()) : 0;
    // Each 30° is worth five minutes: a hand at 270 gives 90 / 30 * 5 = 15.
    return static_cast<int>(std::ceil((360.0f - m) / 30.0f * 5.0f));
}

bool ClockPuzzle::isFinish() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && GetHout() == record->iCorrectHour && GetMin() == record->iCorrectMin;
}

void ClockPuzzle::Start() {
    const TheDataManager::ThePlayerData* record = Record();
    _finish = record && record->CLOCK_PUZZLE;
}

void ClockPuzzle::Update() {
    if (_finish) return;
    if (eng::Input::GetPointerUp()) {
        const eng::Vec2 at = eng::Input::pointerPosition();
        eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y);
        if (!hit) return;
        // A tap on something other than the hands is not counted as a move. It plays the scare
        // again while the counter stands at 0, that is, between the fifth move and the sixth.
        if (hit != objMinHand.get() && hit != objHourHand.get()) {
            if (iCountInput == 0)
                if (Film* film = thisFilm.get()) film->Play();
            Check();
            return;
        }
        hit->setLocalRotation(Wrapped(hit->localRotation() - 30.0f));
        feedback::PlayClip(auTouching);
        iCountInput -= 1;
        if (iCountInput == 0)
            if (Film* film = thisFilm.get()) film->Play();
    }
    // Frames without a release come here as well, so a match is noticed whatever turned the hands.
    Check();
}

void ClockPuzzle::Check() {
    if (!isFinish()) return;
    // The latch goes up before the delayed call, so the next frames can't schedule SetFinish
    // again.
    _finish = true;
    if (TheDataManager::ThePlayerData* record = Record()) record->CLOCK_PUZZLE = true;
    Invoke("SetFinish", 0.25f);
}

void ClockPuzzle::SetFinish() {
    // SetFinish is registered as an operation of its own, so it raises the latch and the flag
    // itself and doesn't rely on Check having run.
    _finish = true;
    if (TheDataManager::ThePlayerData* record = Record()) record->CLOCK_PUZZLE = true;
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_3)) room->Active(true);
    if (Clock* clock = thisClock.get()) {
        clock->ShowCorrectTime();
        clock->PlayClockSound();
    }
    feedback::ShowPopup(feedback::POP_UP::rate_us);
    Puzzle::SetFinish();
}
