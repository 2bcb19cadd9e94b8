#pragma once
// Holder of the store platforms (an editor value of every InfoGame record).
#include "engine/registry.h"

class TheEnumManager {
  public:
    HH_NAMED_ENUM(PLATFORM, google_play = 0, amazon = 1, appstore_ios = 2)
};
