#pragma once
// Rewarded video behind one interface: the game asks a network to start, load a video, tell whether
// one is ready and show it, and hears back through callbacks. Networks call back from threads of
// their own, as real ad clients do, so whatever a callback touches must be safe across threads.
//
// The network built here is a local one for play and tests: it "loads" after a delay, shows its
// video full screen in the window (a countdown and a close button, the game's sound off meanwhile)
// and is steered by settings (see LocalSettings). It runs on the engine's real-time clock, which is
// the virtual clock in headless runs, and delivers every callback due by a frame during that frame's
// Pump, from its own thread, so runs repeat exactly.
#include <functional>
#include <memory>
#include <string>

namespace eng {
class Engine;
class Settings;
}  // namespace eng

namespace eng::ads {

// What a show reports, each at most once, in this order.
struct ShowListener {
    std::function<void()> opened;                          // the video covers the screen
    std::function<void()> rewarded;                        // watched to the end: the reward is earned
    std::function<void(bool finished)> closed;             // gone again; finished: watched to the end
    std::function<void(const std::string& error)> failed;  // could not be shown (nothing else follows)
};

class Network {
  public:
    virtual ~Network() = default;
    virtual const std::string& name() const = 0;
    // Starts the client; `done` follows once it is ready (or failed to start).
    virtual void Initialize(const std::string& appId, std::function<void(bool ok)> done) = 0;
    // Loads one video for `unitId`, replacing any held. `done` gets "" when loaded, else the error.
    virtual void Load(const std::string& unitId, std::function<void(const std::string& error)> done) = 0;
    // A loaded video that can be shown now.
    virtual bool IsReady() const = 0;
    // Shows the loaded video; failed() when there is none or the show fails.
    virtual void Show(ShowListener listener) = 0;
    // Drops the loaded video, if any.
    virtual void Destroy() = 0;
    // Closes a video being shown, as its close button does.
    virtual void CloseVideo() = 0;
    virtual bool Showing() const = 0;
    // The main loop's step: advances the network's clock to the engine's real time, draws the video
    // and delivers the callbacks due (on the network's thread; returns when they have run).
    virtual void Pump(Engine& engine) = 0;
};

// The local network's settings, read as `ads_<network>_<key>` (e.g. ads_primary_fail_load):
struct LocalSettings {
    double loadDelay = 2;     // load_delay: seconds until a load completes
    double videoSeconds = 5;  // video_seconds: the video's length
    bool failLoad = false;    // fail_load = "1": every load fails ("no fill")
    bool failShow = false;    // fail_show = "1": every show fails to open
    double closeAfter = -1;   // close_after = N: the viewer closes the video N s in (< 0: never)

    static LocalSettings From(const Settings& settings, const std::string& network);
};

// The network whose video is on screen now, or null (input scripts close it through this).
Network* ShowingNetwork();

std::unique_ptr<Network> MakeLocalNetwork(const std::string& name, LocalSettings settings);

}  // namespace eng::ads
