#pragma once
// The one-stroke figure: a stroke starts on a tapped dot and goes on dot by dot along the allowed
// segments; a dot that is not a neighbour, a segment drawn twice or a tap on empty space wipes it.
// When the stroke has as many segments as the figure, the puzzle is solved.
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/RaycastClicker.h"

class DrawLinePic;
class DrawPoint;
class SkipPuzzleButton;
class Room;

class DrawLinePuzzle : public Puzzle {
  public:
    eng::Ref<eng::Camera> thisCamera;
    std::vector<eng::Ref<DrawPoint>> LIST_DRAW_POINT;
    // The stroke, dot by dot.
    std::vector<eng::Ref<DrawPoint>> LIST_PLAYER_POINT;
    RaycastClicker thisRaycastClicker;
    eng::Ref<eng::LineRenderer> thisLineRender;
    eng::Ref<Room> GoToRoom;
    eng::Ref<DrawLinePic> thisDrawLinePic;
    eng::Ref<DrawPoint> thisCurrentDrawPoint1;
    eng::Ref<DrawPoint> thisCurrentDrawPoint2;
    // Finishes the puzzle at once when tapped; shown only in debug mode.
    eng::Ref<eng::GameObject> objDebugObj;
    // Pay-to-skip inside the figure's room: tapped, it takes the gems and the figure finishes.
    eng::Ref<SkipPuzzleButton> thisSkipPuzzleButton;
    int iTOTAL_LINE = 0;
    const eng::AudioClip* auTouchingOn = nullptr;
    const eng::AudioClip* auTouchingOff = nullptr;
    const eng::AudioClip* auFinish = nullptr;

    bool isFinish() const;
    void isFinish(bool v);

    // The segment between a and b is already on the stroke, in either direction.
    bool isDrawed2Point(const DrawPoint* a, const DrawPoint* b) const;
    void ResetRedMark();
    std::vector<eng::Vec2> ConvertToArrayPos() const;
    bool isFinishPuzzle() const;
    void SetFinish() override;
    void Finish();

  protected:
    void Start() override;
    void Update() override;

  private:
    void QuickFinish();
    void Forget();
};
