/*
 * Shows the skip button on enable and hides it on disable; both hooks test thisSkipData first, so
 * a puzzle without it leaves the button alone.
 */
#include "game/rooms/Puzzle.h"

#include "game/feedback/GameFeedback.h"

HH_COMPONENT(Puzzle) {
    c.field("thisSkipData", &Puzzle::thisSkipData);
    c.op("SetFinish", &Puzzle::SetFinish);
}

void Puzzle::SetFinish() {
    feedback::PlaySound(feedback::SOUND::finish_puzzle);
}

void Puzzle::OnEnable() {
    if (!thisSkipData) return;
    feedback::ShowSkipPuzzle(true, this);
}

void Puzzle::OnDisable() {
    if (!thisSkipData) return;
    // The remembered puzzle stays; only the button goes.
    feedback::ShowSkipPuzzle(false, nullptr);
}
