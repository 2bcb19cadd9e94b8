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
    TheDataManager* data = TheDataManager::GetInstance();
    eng::Camera* cam = thisCamera.get();
    if (!cam || !data || data->ePhone != TheDataManager::PHONE::tablet) return;
    cam->orthographicSize = TabletSize(cam->orthographicSize, eng::Screen::width(), eng::Screen::height());
}
