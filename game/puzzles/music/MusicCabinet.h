#pragma once
// The piano's lid in the music room. Until the melody is played a touch opens the piano; afterwards
// the lid opens and closes on a touch, showing the passage to the rebirth chamber.
#include "engine/input.h"
#include "engine/object.h"
#include "game/rooms/UnitCabinet.h"

class MusicCabinet : public eng::Component {
  public:
    eng::Ref<UnitCabinet> thisUnitCabinet;

    bool isFinishPuzzle() const;
    void OnPointerUp(const eng::PointerEvent&) override;
};
