/*
 * Keeps the mirror's picture in step with a stage number in the player's record. Awake and each
 * crack both end in ShowPeach, which draws from the record, so a loaded game shows the glass as it
 * was left. A touch reads the solved flag first: unsolved, it opens GoToRoom; solved, it stores
 * the next stage, redraws and plays the sound. Without a data manager or a record the puzzle
 * counts as unsolved and the stage as 0.
 */
#include "game/puzzles/mirror/Mirror.h"

#include <algorithm>

#include "engine/checks.h"
#include "engine/registry.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Room.h"

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

HH_COMPONENT(Mirror) {
    c.field("GoToRoom", &Mirror::GoToRoom, eng::Required);
    c.field("MirrorPeach", &Mirror::MirrorPeach, eng::Required);
    c.field("objHindingObj", &Mirror::objHindingObj);
    c.field("effBrokenMirror", &Mirror::effBrokenMirror);
    c.field("auTouching", &Mirror::auTouching);
    c.field("renderMirror", &Mirror::renderMirror);
    c.op("ShowPeach", &Mirror::ShowPeach);
    c.check([](const Mirror& self, eng::Checks& k) {
        if (const Room* room = self.GoToRoom.get()) {
            const std::string path = eng::Checks::pathOf(room->gameObject());
            k.require("listed room", path, "GoToRoom",
                      "the mirror leads to " + path + ", which is not in the room list");
        }
        if (self.MirrorPeach.empty()) k.problem("MirrorPeach", "no stages: the mirror would never show");
        for (size_t i = 0; i < self.MirrorPeach.size(); ++i)
            if (!self.MirrorPeach[i]) k.problem("MirrorPeach/" + std::to_string(i), "an empty stage");
    });
}

// A damaged save may keep a stage the mirror does not have; read within its stages, a mirror past
// the last one still shows the last and what it hides, and one below the first shows it whole.
int Mirror::iIndex() const {
    const TheDataManager::ThePlayerData* record = Record();
    const int stage = record ? record->iR8MirrorPeachIndex : 0;
    // With no stages LastStage() is -1, and std::clamp needs a low bound no greater than the high
    // one, so the inner max makes the range 0 to 0.
    return std::clamp(stage, 0, std::max(LastStage(), 0));
}

void Mirror::iIndex(int value) {
    if (TheDataManager::ThePlayerData* record = Record()) record->iR8MirrorPeachIndex = value;
}

bool Mirror::isFinishPuzzle() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && record->R8_MIRROR_PUZZLE;
}

void Mirror::Awake() {
    if (eng::ParticleBurst* burst = effBrokenMirror.get()) burst->Stop();
    ShowPeach();
}

void Mirror::ShowPeach() {
    const int stage = iIndex();
    for (size_t i = 0; i < MirrorPeach.size(); ++i)
        if (eng::GameObject* o = MirrorPeach[i].get()) o->SetActive(static_cast<int>(i) == stage);
    if (stage == LastStage())
        if (eng::GameObject* hidden = objHindingObj.get()) hidden->SetActive(true);
}

void Mirror::OnPointerUp(const eng::PointerEvent&) {
    if (!isFinishPuzzle()) {
        if (Room* room = GoToRoom.get()) room->Active(true);
        return;
    }
    if (iIndex() >= LastStage()) return;
    if (eng::ParticleBurst* burst = effBrokenMirror.get()) burst->Play();
    // The new stage is stored before ShowPeach reads it back. With four stages, 2 becomes 3 and
    // the hidden object appears; a stored -5 reads as 0, so the next crack stores 1.
    iIndex(iIndex() + 1);
    ShowPeach();
    feedback::PlayClip(auTouching);
}
