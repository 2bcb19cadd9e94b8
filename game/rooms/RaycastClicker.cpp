/*
 * Maps a screen position through the camera and looks up the collider there.
 */
#include "game/rooms/RaycastClicker.h"

#include "engine/engine.h"
#include "game/feedback/GameFeedback.h"

eng::GameObject* RaycastClicker::GetObjCollider(eng::Camera* camera, float x, float y) {
    if (feedback::PopupShowing() || !camera) return nullptr;
    vMousePos = camera->ScreenToWorldPoint({x, y});
    // Reset before the widget test, so a refused press carries no collider from an earlier query.
    thisHit = {};
    thisHit.point = vMousePos;
    eng::Engine* e = eng::Engine::currentOrNull();
    if (!e || e->pressBeganOnWidget()) return nullptr;
    thisHit.collider = e->OverlapPoint(vMousePos);
    eng::Collider2D* hit = thisHit.collider.get();
    return hit ? hit->gameObject() : nullptr;
}
