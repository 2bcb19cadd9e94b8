#pragma once
// The clock face behind the bedroom clock. A tap on a hand turns it one step clockwise: an hour, or
// five minutes. When the face shows the time kept in the record the puzzle is solved: back to the
// bedroom, the room clock sounds and the rating is offered. The fifth move plays a scare.
#include "engine/assets.h"
#include "engine/components.h"
#include "engine/object.h"
#include "game/rooms/Puzzle.h"
#include "game/rooms/RaycastClicker.h"

class Clock;
class Film;

class ClockPuzzle : public Puzzle {
  public:
    // The hands turn about the view axis; angles in degrees, 0 at twelve, positive anticlockwise.
    eng::Ref<eng::GameObject> objMinHand;
    eng::Ref<eng::GameObject> objHourHand;
    // Played on every move; may be empty.
    const eng::AudioClip* auTouching = nullptr;
    eng::Ref<Clock> thisClock;
    eng::Ref<Film> thisFilm;
    eng::Ref<eng::Camera> thisCamera;
    RaycastClicker thisRaycastClicker;
    bool _finish = false;
    // Counts the moves down; the move that reaches 0 plays the scare. Goes on below 0.
    int iCountInput = 5;

    // The hour and the minute the hands show: twelve reads 12 and 60.
    int GetHout() const;
    int GetMin() const;
    bool isFinish() const;
    void Check();
    void SetFinish() override;

  protected:
    void Start() override;
    void Update() override;
};
