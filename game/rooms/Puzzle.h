#pragma once
// The base of the puzzle screens that can be skipped for gems: while the screen is enabled it offers
// the heads-up skip button, and finishing it (solved or skipped) plays the success sound.
#include "engine/object.h"
#include "engine/registry.h"
#include "game/rooms/SkipPuzzleData.h"

class Puzzle : public eng::Component {
  public:
    // The skip price; none: this puzzle offers no skip button.
    const SkipPuzzleData* thisSkipData = nullptr;
    const SkipPuzzleData* SKIP_DATA() const { return thisSkipData; }

    // The finishing step; puzzles override it and call this last. The skip popup calls it too, so a
    // skipped puzzle finishes exactly like a solved one.
    virtual void SetFinish();

    void OnEnable() override;
    void OnDisable() override;
};
