#pragma once
// The nursery cabinet's pattern lock: the player holds the pointer down and sweeps across the
// points; a line joins the points touched, in order, and runs on to the pointer. On release the
// stroke is judged: the target sequence solves the lock and goes back to the nursery at once,
// anything else is erased.
#include <vector>

#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/RaycastClicker.h"

class Room;

class SlidePass : public eng::Component {
  public:
    static constexpr size_t kMaxPoints = 12;

    // The lock's points: only these count when the stroke passes over them.
    std::vector<eng::Ref<eng::GameObject>> ArraySlidePoint;
    // The stroke: the points touched, in order, each once.
    std::vector<eng::Ref<eng::GameObject>> ListPlayerPoint;
    std::vector<eng::Ref<eng::GameObject>> ListCorrectPoint;
    eng::Ref<eng::LineRenderer> thisLineRenderer;
    RaycastClicker thisRaycastClicker;
    eng::Ref<eng::Camera> thisCamera;
    eng::Ref<Room> GoToRoom;
    // Heard as each point joins the stroke, and when a stroke is let go that does not open the lock.
    const eng::AudioClip* auTouching = nullptr;
    const eng::AudioClip* auTouchingOff = nullptr;

    bool isFinish() const;
    bool CheckSlide() const;

  protected:
    void Update() override;

  private:
    void DrawLine(bool toPointer, eng::Vec2 pointer);
};
