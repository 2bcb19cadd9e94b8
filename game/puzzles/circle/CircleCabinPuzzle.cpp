/*
 * Turns the rings by pointer and tests them against a fixed combination. A press picks a ring,
 * each frame of the hold eases it towards the pointer, and the release drops it, snaps the four
 * rings to sector middles and runs Check. The snapping has to come before Check, which compares
 * whole degrees. Once the combination is found, the flag in the record stops Update and a short
 * sequence changes the room.
 */
#include "game/puzzles/circle/CircleCabinPuzzle.h"

#include <cmath>
#include <string>

#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

HH_COMPONENT(CircleCabinPuzzle) {
    c.field("thisCamera", &CircleCabinPuzzle::thisCamera, eng::Required);
    c.field("tranCircle0", &CircleCabinPuzzle::tranCircle0, eng::Required);
    c.field("tranCircle1", &CircleCabinPuzzle::tranCircle1, eng::Required);
    c.field("tranCircle2", &CircleCabinPuzzle::tranCircle2, eng::Required);
    c.field("tranCircle3", &CircleCabinPuzzle::tranCircle3, eng::Required);
    c.field("auTouching", &CircleCabinPuzzle::auTouching);
    c.op("Check", &CircleCabinPuzzle::Check);
}

namespace {

// The angle in 0 <= a < 360.
float Wrapped(float a) {
    // fmod keeps the sign of its argument, so -30 stays -30 and is then lifted to 330, while 725
    // becomes 5.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

}  // namespace

bool CircleCabinPuzzle::isFinish() const {
    const TheDataManager* data = TheDataManager::GetInstance();
    return data && data->PLAYER_DATA && data->PLAYER_DATA->CIRCLE_PUZZLE;
}

// For 300 the sector is number 6, from 270 to 315, and the result is 45 * 6 + 22 = 292. That lies
// inside the same sector, so snapping a resting ring again leaves it where it is.
int CircleCabinPuzzle::GetIntZ(float angle) {
    for (int i = 0; i < 8; ++i)
        if (45.0f * static_cast<float>(i) < angle && angle < 45.0f * static_cast<float>(i + 1))
            return 45 * i + 22;
    return 0;
}

void CircleCabinPuzzle::Update() {
    if (isFinish()) return;
    eng::Camera* camera = thisCamera.get();
    const eng::Vec2 at = eng::Input::pointerPosition();
    if (eng::Input::GetPointerDown()) {
        if (eng::GameObject* hit = thisRaycastClicker.GetObjCollider(camera, at.x, at.y)) {
            TheDataManager::DebugLog(hit->name);
            tranToRotation = hit;
            feedback::PlayClip(auTouching);
        }
    }
    eng::GameObject* ring = tranToRotation.get();
    if (eng::Input::GetPointer() && ring && camera) {
        const eng::Vec2 p = camera->ScreenToWorldPoint(at);
        const eng::Vec2 centre = ring->position();
        const float target = std::atan2(p.y - centre.y, p.x - centre.x) * 57.29578f;
        // Towards the pointer's direction by the shorter way round, a part of the way each frame.
        const float now = ring->localRotation();
        // From 350 to 10 the difference of -340 wraps to 20, a short turn across zero; from 10 to
        // 350 it wraps to 340 and then becomes -20.
        float turn = Wrapped(target - now);
        if (turn > 180.0f) turn -= 360.0f;
        // At 60 frames a second t is 0.25, a quarter of the turn still left. A frame longer than
        // 1/15 s would give more than 1 and carry the ring past the pointer, hence the cap.
        float t = eng::Time::deltaTime() * 15.0f;
        if (t > 1.0f) t = 1.0f;
        ring->setLocalRotation(Wrapped(now + turn * t));
    }
    if (eng::Input::GetPointerUp()) {
        tranToRotation = nullptr;
        for (eng::GameObject* r :
             {tranCircle0.get(), tranCircle1.get(), tranCircle2.get(), tranCircle3.get()})
            if (r) r->setLocalRotation(static_cast<float>(GetIntZ(Wrapped(r->localRotation()))));
        Check();
    }
}

void CircleCabinPuzzle::Check() {
    int angles[4] = {0, 0, 0, 0};
    eng::GameObject* rings[4] = {tranCircle0.get(), tranCircle1.get(), tranCircle2.get(), tranCircle3.get()};
    for (int i = 0; i < 4; ++i) {
        // A missing ring keeps 0, which is none of the three marks, so the lock stays shut.
        if (rings[i]) angles[i] = static_cast<int>(Wrapped(rings[i]->localRotation()));
        TheDataManager::DebugLog("tranCircle" + std::to_string(i) + ": " + std::to_string(angles[i]));
    }
    TheDataManager::DebugLog("------------------------------");
    if (angles[0] != 292 || angles[1] != 22 || angles[2] != 202) return;
    TheDataManager::DebugLog("FINISH!!!!");
    // The flag goes up before the wait in IeFinish, so Update ignores the rings during that second
    // and can't start the sequence twice.
    if (TheDataManager* data = TheDataManager::GetInstance(); data && data->PLAYER_DATA)
        data->PLAYER_DATA->CIRCLE_PUZZLE = true;
    StartSequence(IeFinish());
}

eng::Sequence CircleCabinPuzzle::IeFinish() {
    co_await eng::WaitSeconds{1.0f};
    if (TheRoomManager* rooms = TheRoomManager::GetInstance())
        if (Room* room = rooms->GetRoom(TheRoomManager::ROOM::room_2)) room->Active(true);
}
