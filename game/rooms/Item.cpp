/*
 * Decides whether a touch opens the close-up or reaches TouchMe, reading the view object's own
 * active state instead of keeping a separate flag.
 */
#include "game/rooms/Item.h"

#include "game/core/TheEventManager.h"
#include "game/feedback/GameFeedback.h"

HH_COMPONENT(Item) {
    c.field("auTouching", &Item::auTouching);
    c.field("objZoomCamera", &Item::objZoomCamera);
    c.op("TouchMe", &Item::TouchMe);
}

bool Item::IS_ZOOMING() const {
    const eng::GameObject* view = objZoomCamera.get();
    return view && view->activeInHierarchy();
}

void Item::IS_ZOOMING(bool v) {
    eng::GameObject* view = objZoomCamera.get();
    if (view) view->SetActive(v);
    // Closing ends here; ShowView is called only for opening.
    if (!v) return;
    feedback::ShowView(view ? view->GetComponent<eng::Camera>() : nullptr, true);
}

void Item::PlayTouchingSound() {
    feedback::PlayClip(auTouching);
}

void Item::Clicker() {
    if (feedback::PopupShowing()) return;
    if (!isContainZoomCamera() || IS_ZOOMING()) {
        TouchMe();
        return;
    }
    feedback::PlaySound(feedback::SOUND::zoom_camera);
    PlayTouchingSound();
    IS_ZOOMING(true);
}

// An override must call this one, or HandleOnUsedItem is never subscribed.
void Item::OnEnable() {
    events_.Add(TheEventManager::OnUsedItem, this, &Item::HandleOnUsedItem);
}
