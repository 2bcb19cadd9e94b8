#pragma once
// A marker on the swipe lock's objects; it does nothing itself.
#include "engine/object.h"
#include "engine/registry.h"

class SlidePuzzle : public eng::Component {};
