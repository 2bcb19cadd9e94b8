#include "game/rooms/UnitCabinet.h"

#include "engine/checks.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"

HH_COMPONENT(UnitCabinet) {
    c.field("strId", &UnitCabinet::strId);
    c.field("objOpenStt", &UnitCabinet::objOpenStt);
    c.field("objCloseStt", &UnitCabinet::objCloseStt);
    c.field("objHidingItem", &UnitCabinet::objHidingItem);
    c.field("auOpen", &UnitCabinet::auOpen);
    c.field("auClose", &UnitCabinet::auClose);
    c.op("CloseOpen", &UnitCabinet::CloseOpen);
    c.check([](const UnitCabinet& self, eng::Checks& k) {
        // A container without an id is allowed: it says so in the log and keeps no state.
        if (!self.strId.empty()) k.unique("status id", self.strId, "strId");
        // Open plays every clip the container has, opening or closing.
        if (self.auOpen && self.auClose)
            k.problem("auClose",
                      "both auOpen and auClose are set, so every open and every close would play both: keep "
                      "the one clip this container needs");
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

bool UnitCabinet::isOpenning() const {
    const eng::GameObject* open = objOpenStt.get();
    return open && open->activeInHierarchy();
}

void UnitCabinet::Start() {
    if (strId.empty()) {
        TheDataManager::DebugLog(gameObject()->name + " : ID IS NULL");
        return;
    }
    const TheDataManager::ThePlayerData* record = Record();
    Open(record && record->GetStatus(strId), false);
}

void UnitCabinet::Open(bool _act, bool _withSound) {
    // Both clips follow _withSound alone, whatever the direction: a container carries only the clips
    // it needs.
    if (eng::GameObject* open = objOpenStt.get()) open->SetActive(_act);
    if (_withSound) feedback::PlayClip(auOpen);
    if (eng::GameObject* closed = objCloseStt.get()) closed->SetActive(!_act);
    if (_withSound) feedback::PlayClip(auClose);
    if (TheDataManager::ThePlayerData* record = Record()) record->SetStatus(strId, _act);
    if (eng::GameObject* hidden = objHidingItem.get()) hidden->SetActive(_act);
    if (eng::Engine* e = eng::Engine::currentOrNull())
        e->trace.emit("cabinet", {{"id", strId}, {"open", _act}, {"sound", _withSound}});
}
