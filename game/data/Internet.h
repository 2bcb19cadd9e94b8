#pragma once
// The connection probe: asks the platform, sends nothing.
#include "engine/services.h"

class Internet {
  public:
    // True unless the platform reports the network as not reachable.
    bool isAvailable() const { return eng::App::internetReachability() != eng::Reachability::NotReachable; }
};
