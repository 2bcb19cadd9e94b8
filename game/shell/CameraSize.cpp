#include "game/shell/CameraSize.h"

#include "engine/registry.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"

HH_COMPONENT(CameraSize) {
    c.field("thisCamera", &CameraSize::thisCamera);
}

float CameraSize::TabletSize(float size, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    return size * kLayoutAspect / aspect;
}

void CameraSize::Start() {
    thisCamera = GetComponent<eng::Camera>();
    eng::Camera* cam = thisCamera.get();
    if (!cam) return;
    const int width = eng::Screen::width(), height = eng::Screen::height();
    // A scene started without the menu's data manager (a developer's start in another scene)
    // classifies the screen the same way itself.
    const TheDataManager* data = TheDataManager::GetInstance();
    const TheDataManager::PHONE phone = data ? data->ePhone : TheDataManager::ClassifyScreen(width, height);
    if (phone != TheDataManager::PHONE::tablet) return;
    cam->orthographicSize = TabletSize(cam->orthographicSize, width, height);
}
