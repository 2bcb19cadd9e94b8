#pragma once
// The wall clock in the bedroom, which hides a small cabinet. Until its puzzle is solved a touch
// opens the clock's face; afterwards the clock runs on from the time it was set to, and a touch opens
// and closes the cabinet behind it (or, from a close-up view, sounds the clock).
#include "engine/assets.h"
#include "engine/object.h"
#include "game/rooms/Item.h"
#include "game/rooms/UnitCabinet.h"

class Clock : public Item {
  public:
    float fSpeedOfMinHand = 0;
    float fSpeedOfHourHand = 0;
    eng::Ref<eng::GameObject> tranMinHand;
    eng::Ref<eng::GameObject> tranHourHand;
    eng::Ref<UnitCabinet> thisUnitCabinet;
    const eng::AudioClip* auClock = nullptr;
    // The hour hand's speed once the clock runs, degrees a second.
    float fSpeed = 10;
    // The hour hand's accumulated turn about the view axis once the clock runs, degrees.
    float vRotatio = 0;

    bool isFinishPuzzle() const;
    void PlayClockSound();
    void TouchMe() override;
    // Sets the hands to the record's time; the solved clock runs on from there.
    void ShowCorrectTime();

  protected:
    void Clicker() override;
    void Init() override;
    void Update() override;
};
