#pragma once
// The analytics front: posts the game's few named events to the analytics service, each with one
// string parameter of the same name and value. The service's dependency check runs in the
// background; a status other than "available" is logged, and events are posted whatever it said.
#include <memory>
#include <string>

#include "engine/analytics/analytics.h"
#include "engine/registry.h"
#include "game/core/MySingleton.h"

class TheAnalyticsManager : public MySingleton<TheAnalyticsManager> {
  public:
    HH_NAMED_ENUM(USER_PROPERTIES, video_reward = 0, complete = 1, skip_puzzle_with_gem = 2)

    // One event named after the value, with the parameter NAME = "NAME". Other values post nothing.
    // Failures to record are logged and swallowed.
    void PostEvent(USER_PROPERTIES event);

    // The service, made when the manager first becomes active (for tests: null before that).
    eng::analytics::Service* service() const { return service_.get(); }

  protected:
    void Start() override;
    void Update() override;

  private:
    std::unique_ptr<eng::analytics::Service> service_;
};
