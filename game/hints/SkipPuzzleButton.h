#pragma once
// A pay-to-skip button inside a puzzle view (the connect-the-dots puzzle has one). Skip() spends the
// price if the player has it and marks the button done; the puzzle that called it reads IS_DONE and
// finishes itself. No sound, no analytics: those are the caller's.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/rooms/SkipPuzzleData.h"

class SkipPuzzleButton : public eng::Component {
  public:
    const SkipPuzzleData* DATA = nullptr;
    eng::Ref<eng::Text> txtPrice;
    // Set once paid, for this scene only: the puzzle's own flag keeps it solved.
    bool isDone = false;
    eng::Ref<eng::GameObject> thisGameobject;

    bool IS_DONE() const { return isDone; }
    void Skip();

  protected:
    void Start() override;
};
