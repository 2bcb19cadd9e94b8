/*
 * Hands out touch effects from LIST_EFFECT, where being inactive is what marks an entry as free.
 * SetPos takes one from Get, places and scales it, and activates it last, which also marks it as
 * taken until it is deactivated.
 */
#include "game/inventory/InputEffectManager.h"

#include "engine/engine.h"
#include "engine/registry.h"

HH_COMPONENT(InputEffectManager) {
    c.field("LIST_EFFECT", &InputEffectManager::LIST_EFFECT, eng::Required);
}

eng::GameObject* InputEffectManager::Get() {
    for (const eng::Ref<eng::GameObject>& e : LIST_EFFECT)
        if (eng::GameObject* effect = e.get(); effect && !effect->activeInHierarchy()) return effect;
    eng::GameObject* sample = LIST_EFFECT.empty() ? nullptr : LIST_EFFECT.front().get();
    if (!sample) return nullptr;
    eng::GameObject* copy = eng::Instantiate(*sample, sample->parent());
    // The first entry is itself in use here, or the loop would have returned it, so the copy is
    // switched off to be free like a reused one.
    copy->SetActive(false);
    LIST_EFFECT.emplace_back(copy);
    return copy;
}

void InputEffectManager::SetPos(eng::Vec2 pos) {
    SetPos(pos, 1);
}

void InputEffectManager::SetPos(eng::Vec2 pos, float scale) {
    eng::GameObject* effect = Get();
    if (!effect) return;
    effect->setPosition(pos);
    effect->setLocalScale({scale, scale});
    effect->SetActive(true);
}
