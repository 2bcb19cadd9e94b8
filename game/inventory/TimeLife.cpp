/*
 * Counts fCountTime down by game time and ends the object in the update that takes it below zero;
 * each enabling starts the count over.
 */
#include "game/inventory/TimeLife.h"

#include "engine/engine.h"
#include "engine/services.h"

HH_COMPONENT(TimeLife) {
    c.field("eActive", &TimeLife::eActive);
    c.field("fTimelife", &TimeLife::fTimelife);
    c.field("bUnscaleTime", &TimeLife::bUnscaleTime);
    c.op("Reset", &TimeLife::Reset);
}

void TimeLife::Reset() {
    fCountTime = bUnscaleTime ? 2 * fTimelife : fTimelife;
}

void TimeLife::Update() {
    // Below zero the count has already run out, and nothing more happens until Reset.
    if (fCountTime < 0) return;
    fCountTime -= eng::Time::deltaTime();
    if (fCountTime >= 0) return;
    eng::GameObject* own = _gameobject.get();
    if (!own) return;
    if (eActive == ACTIVE::ACTIVE)
        own->SetActive(false);
    else
        eng::Destroy(own);
}
