#pragma once
// The free-gem reward, an editor record (content/records/NAME.json, type "FreeGoldData").
#include "engine/registry.h"

struct FreeGoldData {
    int iGemToAdd = 0;  // gems added each time the reward is collected
};
