#pragma once
// The price of skipping one puzzle, an editor record (content/records/NAME.json, type
// "SkipPuzzleData"). A puzzle without one cannot be skipped.
#include "engine/registry.h"

struct SkipPuzzleData {
    int iPriceGem = 0;
    int iPRICE_GEM() const { return iPriceGem; }
};
