#include "game/rooms/Puzzle.h"

#include "game/inventory/MainCode_Gameplay.h"
#include "game/rooms/GameFeedback.h"

HH_COMPONENT(Puzzle) {
    RegisterPuzzleFields(c);
}

void Puzzle::SetFinish() {
    feedback::PlaySound(feedback::SOUND::finish_puzzle);
}

void Puzzle::OnEnable() {
    if (!thisSkipData) return;
    if (MainCode_Gameplay* screen = MainCode_Gameplay::GetInstance())
        screen->thisUIManager.ShowSkipPuzzle(true, this);
}

void Puzzle::OnDisable() {
    if (!thisSkipData) return;
    // The remembered puzzle stays; only the button goes.
    if (MainCode_Gameplay* screen = MainCode_Gameplay::GetInstance())
        screen->thisUIManager.ShowSkipPuzzle(false, nullptr);
}
