#pragma once
// Holder of the store platforms (an editor value of every InfoGame record).
#include "engine/registry.h"

class TheEnumManager {
  public:
    enum class PLATFORM { google_play = 0, amazon = 1, appstore_ios = 2 };
};

HH_ENUM(TheEnumManager::PLATFORM, {{"google_play", TheEnumManager::PLATFORM::google_play},
                                   {"amazon", TheEnumManager::PLATFORM::amazon},
                                   {"appstore_ios", TheEnumManager::PLATFORM::appstore_ios}})
