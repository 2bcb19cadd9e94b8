/*
 * Registers a component with no fields, as it holds no data.
 */
#include "game/props/SlidePuzzle.h"

HH_COMPONENT(SlidePuzzle) {}
