/*
 * Registers the skip price under the key content uses for it.
 */
#include "game/rooms/SkipPuzzleData.h"

HH_RECORD(SkipPuzzleData) {
    c.field("iPriceGem", &SkipPuzzleData::iPriceGem);
}
