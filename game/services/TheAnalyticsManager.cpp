/*
 * Maps each known event value to a fixed name and hands it to a service that the manager owns. The
 * service is created on first need, by Start or by an earlier PostEvent, and then kept. Start also
 * launches the dependency check, whose result Update polls for each frame.
 */
#include "game/services/TheAnalyticsManager.h"

#include "engine/engine.h"
#include "engine/services.h"

HH_COMPONENT(TheAnalyticsManager) {
    c.op("PostEvent", &TheAnalyticsManager::PostEvent);
}

namespace {

std::unique_ptr<eng::analytics::Service> makeService() {
    return std::make_unique<eng::analytics::Service>(eng::App::dataPath());
}

}  // namespace

void TheAnalyticsManager::PostEvent(USER_PROPERTIES event) {
    const char* name = nullptr;
    switch (event) {
        case USER_PROPERTIES::video_reward:
            name = "video_reward";
            break;
        case USER_PROPERTIES::complete:
            name = "complete";
            break;
        case USER_PROPERTIES::skip_puzzle_with_gem:
            name = "skip_puzzle_with_gem";
            break;
    }
    // Still null for a value outside the enumerators, which must stop here before the name is used
    // as text.
    if (!name) return;
    try {
        // The trace entry comes before the recording attempt, so it appears even when the service
        // refuses the event.
        if (eng::Engine* e = eng::Engine::currentOrNull())
            e->trace.emit("analytics", {{"name", name}, {"parameter", name}, {"value", name}});
        if (!service_) service_ = makeService();
        std::string why;
        if (!service_->LogEvent(name, {{name, name}}, &why))
            eng::Log::Error(std::string("analytics: event ") + name + " not recorded: " + why);
    } catch (...) {
        // Analytics must never break the caller.
    }
}

void TheAnalyticsManager::Start() {
    gameObject()->DontDestroyOnLoad();
    // Keeps a service that PostEvent already made, so the check runs on the same one that records
    // events.
    if (!service_) service_ = makeService();
    service_->CheckDependenciesAsync();
}

void TheAnalyticsManager::Update() {
    if (!service_) return;
    // An empty optional means there is no result to report this frame; it is tested first because
    // reading it would be undefined.
    if (std::optional<std::string> status = service_->TakeCheckResult();
        status && *status != eng::analytics::kAvailable)
        eng::Log::Error("analytics: could not resolve all dependencies: " + *status);
}
