#pragma once
// The skip popup: solves the puzzle the gameplay screen handed it outright, for that puzzle's price
// in gems. The gameplay screen reaches it through Instance.
#include "engine/components.h"  // engine/ui.h needs the camera type first
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/popups/Popup.h"

class Puzzle;

class SkipPuzzle : public Popup {
  public:
    // The popup the gameplay screen uses: the first one created, or a later one once that is gone.
    static eng::Ref<SkipPuzzle> Instance;

    eng::Ref<eng::Button> buSkip;
    // The puzzle this popup will skip; kept until Set is called again.
    eng::Ref<Puzzle> PuzzleToSkip;
    eng::Ref<eng::Text> txtPrice;

    SkipPuzzle() { ePopup = POP_UP::skip_puzzle; }

    // Takes the puzzle and shows its price.
    void Set(Puzzle* puzzle);
    // Pays and finishes the puzzle as if it had been solved; too few gems lead to the more-gems popup.
    void Skip();

  protected:
    void Awake() override;
    void Start() override;
};
