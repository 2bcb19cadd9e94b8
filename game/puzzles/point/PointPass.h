#pragma once
// The lamp panel of the library cabinet: each tap switches a lamp on or off. When exactly six are
// lit the panel is judged: the six lamps of the pattern solve the lock and the game goes back to the
// library; anything else puts every lamp out half a second later.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/RaycastClicker.h"

class Room;

class PointPass : public eng::Component {
  public:
    static constexpr int TOTAL_POINT = 6;

    const eng::Sprite* sprOn = nullptr;
    const eng::Sprite* sprOff = nullptr;
    // Every lamp: a sprite display and a collider each.
    std::vector<eng::Ref<eng::GameObject>> LIST_BUTTON;
    // The lamps of the pattern.
    std::vector<eng::Ref<eng::GameObject>> LIST_CORRECT_BUTTON;
    RaycastClicker thisRaycastClicker;
    // The lamps lit now.
    int iCountPoint = 0;
    eng::Ref<eng::Camera> thisCamera;
    eng::Ref<Room> GoToRoom;
    // May be empty.
    const eng::AudioClip* auTouching = nullptr;

    bool isFinish() const;

    void ResetPoint();
    void CheckPass();
    // A tap at a screen position, as the pointer gives it.
    void Tap(eng::Vec2 screen);
    bool isOn(const eng::GameObject* lamp) const;

  protected:
    void Start() override;
    void Update() override;
};
