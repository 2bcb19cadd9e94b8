/*
 * Plays rewarded videos without a real ad service, as a small event queue with its own thread.
 * Requests only record state and queue a callback with a due time; nothing is called back from
 * inside the request. On each frame Pump sets the clock, wakes the worker thread and blocks until
 * it has run everything due, then emits the collected trace notes and draws or removes the overlay
 * on the caller's thread. One mutex guards the state both threads share, and it is released around
 * each callback, so a callback may call the network again. Generation counters turn queued work
 * for a replaced load or a finished video into nothing.
 */
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/persist/settings.h"
#include "engine/ui.h"

namespace eng::ads {

namespace {

// Taken before a network's own m_ when both are needed (see ShowingNetwork), so code holding m_
// must not lock this one.
std::mutex liveMutex;
std::vector<Network*> live;  // every local network alive

// Reads a number from 0 to 3600; anything else gives the fallback. "2.5" gives 2.5, while "2s"
// (text left over), "-1", "nan" and an empty value all give the fallback.
double number(const Settings& s, const std::string& key, double fallback) {
    const std::optional<std::string> v = s.Get(key);
    if (!v) return fallback;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    if (end == v->c_str() || *end != '\0' || !std::isfinite(d) || d < 0 || d > 3600) return fallback;
    return d;
}

// Only these exact lower-case spellings count as true; a missing key or "TRUE" is false.
bool flag(const Settings& s, const std::string& key) {
    const std::optional<std::string> v = s.Get(key);
    return v && (*v == "1" || *v == "true" || *v == "yes");
}

class LocalNetwork final : public Network {
  public:
    LocalNetwork(std::string name, LocalSettings settings)
        : name_(std::move(name)), settings_(settings), worker_([this] { run(); }) {
        std::lock_guard lock(liveMutex);
        live.push_back(this);
    }

    // Leaves the live list first, so ShowingNetwork can no longer reach an object being torn down.
    // stop_ is set under m_ so that the worker cannot miss the wake-up between testing its
    // condition and going to sleep. Callbacks still queued after the join are dropped without
    // being called.
    ~LocalNetwork() override {
        {
            std::lock_guard lock(liveMutex);
            std::erase(live, this);
        }
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    const std::string& name() const override { return name_; }

    // Succeeds whatever the id, but still through the queue: `done` runs in a Pump, never inside
    // this call.
    void Initialize(const std::string&, std::function<void(bool)> done) override {
        std::lock_guard lock(m_);
        at(now_, [done = std::move(done)] {
            if (done) done(true);
        });
    }

    // Gives up the held video at once, even if the new load fails later. The delay counts from the
    // last Pump's time: with a delay of 2 and a last Pump at 10.0, the load completes in the first
    // Pump at 12.0 or later. A load overtaken by another Load or by Destroy ends silently, and its
    // `done` is never called.
    void Load(const std::string& unitId, std::function<void(const std::string&)> done) override {
        std::lock_guard lock(m_);
        loaded_ = false;
        const uint64_t gen = ++loadGen_;
        at(now_ + settings_.loadDelay, [this, gen, unitId, done = std::move(done)] {
            std::string error;
            {
                std::lock_guard held(m_);
                if (gen != loadGen_) return;  // replaced or destroyed meanwhile
                if (settings_.failLoad)
                    error = "no fill for " + unitId;
                else
                    loaded_ = true;
                note("ad_load", {{"network", name_}, {"ok", error.empty()}});
            }
            // Called with m_ released, so `done` may go straight on to Show or Load.
            if (done) done(error);
        });
    }

    // A video loaded while another plays is held, but counts as ready only once that one has
    // closed.
    bool IsReady() const override {
        std::lock_guard lock(m_);
        return loaded_ && !showing_;
    }

    void Show(ShowListener listener) override {
        std::lock_guard lock(m_);
        // Queues the refusal rather than calling it, since Show holds m_ here and the caller may
        // not expect an answer before Show returns.
        auto fail = [this, &listener](const std::string& why) {
            note("ad_show", {{"network", name_}, {"ok", false}, {"error", why}});
            at(now_, [failed = std::move(listener.failed), why] {
                if (failed) failed(why);
            });
        };
        if (showing_) return fail("a video is already showing");
        if (!loaded_) return fail("no video loaded");
        // The loaded video is used up even when the show then fails to open, so another Load is
        // needed before the next try.
        loaded_ = false;
        if (settings_.failShow) return fail("the video could not open");
        showing_ = true;
        rewarded_ = false;
        showStart_ = now_;
        listener_ = std::move(listener);
        const uint64_t gen = ++showGen_;
        note("ad_show", {{"network", name_}, {"ok", true}});
        // Queued before the reward and the close, so it gets a lower sequence number and runs
        // first even when all of them fall due at the same time, as with a video of 0 seconds.
        at(now_, [this, gen] {
            std::function<void()> opened;
            {
                std::lock_guard held(m_);
                if (gen != showGen_ || !showing_) return;
                opened = listener_.opened;
            }
            if (opened) opened();
        });
        const double end = settings_.videoSeconds;
        // An early close replaces the reward. With a 5 s video, closeAfter 2 closes it unfinished
        // at 2 s, while closeAfter 5 is not below the end and the video plays through to its
        // reward.
        if (settings_.closeAfter >= 0 && settings_.closeAfter < end) {
            at(now_ + settings_.closeAfter, [this, gen] { finish(gen, false); });
            return;
        }
        // Reward and close share one due time; queue order puts the reward first.
        at(now_ + end, [this, gen] {
            std::function<void()> rewarded;
            {
                std::lock_guard held(m_);
                if (gen != showGen_ || !showing_) return;
                rewarded_ = true;
                rewarded = listener_.rewarded;
                note("ad_reward", {{"network", name_}});
            }
            if (rewarded) rewarded();
        });
        at(now_ + end, [this, gen] { finish(gen, true); });
    }

    // Also cancels a load under way by outdating its generation. A video already on screen is not
    // affected.
    void Destroy() override {
        std::lock_guard lock(m_);
        loaded_ = false;
        ++loadGen_;
    }

    // Queues the close at the last Pump's time, so it comes before an end not yet reached: asked
    // for at 14.99 for a video ending at 15, it runs first in a Pump at 15.01, and the viewer gets
    // no reward. Capturing the generation keeps a late close from hitting the next video.
    void CloseVideo() override {
        std::lock_guard lock(m_);
        if (!showing_) return;
        const uint64_t gen = showGen_;
        at(now_, [this, gen] {
            bool finished = false;
            {
                std::lock_guard held(m_);
                finished = rewarded_;
            }
            finish(gen, finished);
        });
    }

    bool Showing() const override {
        std::lock_guard lock(m_);
        return showing_;
    }

    // Blocks the calling thread until the queue holds nothing due, so a callback must not wait for
    // the main loop to do something.
    void Pump(Engine& engine) override {
        std::vector<std::pair<std::string, std::vector<Trace::Field>>> notes;
        bool showing = false;
        double start = 0;
        {
            std::unique_lock lock(m_);
            now_ = engine.time.unscaledTime;
            pumping_ = true;
            wake_.notify_all();
            done_.wait(lock, [this] { return !pumping_; });
            // Taken out under the lock and emitted after it is released, so the trace is written
            // from the calling thread and not from the worker.
            notes.swap(notes_);
            showing = showing_;
            start = showStart_;
        }
        for (auto& [event, fields] : notes) engine.trace.emit(event, fields);
        // Works from the copies made under the lock. The test on muted_ gives the sound back even
        // if the overlay object has already gone.
        if (showing)
            drawVideo(engine, start);
        else if (overlay_ || !muted_.empty())
            takeDown();
    }

  private:
    // One queued callback. seq is the order of queueing and decides between equal times, which
    // keeps runs repeatable.
    struct Due {
        double at;
        uint64_t seq;
        std::function<void()> fn;
    };

    // Callers hold m_.
    void at(double when, std::function<void()> fn) { queue_.push_back({when, nextSeq_++, std::move(fn)}); }
    void note(const char* event, std::vector<Trace::Field> fields) {
        notes_.emplace_back(event, std::move(fields));
    }

    // Ends the show `gen` once: whichever of the timed close and CloseVideo comes second finds the
    // generation changed and does nothing. Takes m_ itself, so it must be called without it.
    void finish(uint64_t gen, bool finished) {
        std::function<void(bool)> closed;
        {
            std::lock_guard lock(m_);
            if (gen != showGen_ || !showing_) return;
            showing_ = false;
            ++showGen_;  // what was still due for this video is dropped
            closed = std::move(listener_.closed);
            listener_ = {};
            note("ad_closed", {{"network", name_}, {"finished", finished}});
        }
        if (closed) closed(finished);
    }

    // The network's thread: on each Pump, runs what is due by then, earliest first (callbacks may
    // queue more, which run in the same Pump when they are due by then too).
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pumping_; });
            if (stop_) return;
            for (;;) {
                auto next = std::min_element(queue_.begin(), queue_.end(), [](const Due& a, const Due& b) {
                    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
                });
                // The small tolerance lets a deadline built by adding seconds count as reached
                // despite rounding.
                if (next == queue_.end() || next->at > now_ + 1e-9) break;
                // Moved out and erased before unlocking, because the callback may queue more, and
                // growing the vector would invalidate `next`.
                std::function<void()> fn = std::move(next->fn);
                queue_.erase(next);
                lock.unlock();
                fn();
                lock.lock();
            }
            pumping_ = false;
            done_.notify_all();
        }
    }

    // The video: a dark full-screen canvas over everything, the seconds left and a close button.
    void drawVideo(Engine& engine, double start) {
        const double left = std::max(0.0, start + settings_.videoSeconds - engine.time.unscaledTime);
        // Built on the first frame of a video; later frames only update the countdown.
        if (!overlay_) {
            GameObject* root = engine.CreateObject("AdVideo");
            root->DontDestroyOnLoad();
            auto* canvas = root->AddComponent<Canvas>();
            canvas->sortingLayer = 30000;
            canvas->sortingOrder = 30000;
            auto full = [](GameObject* o) {
                auto* r = o->AddComponent<RectTransform>();
                r->anchorMin = {0, 0};
                r->anchorMax = {1, 1};
                r->sizeDelta = {0, 0};
            };
            full(root);
            GameObject* cover = engine.CreateObject("Cover", root);
            full(cover);
            cover->AddComponent<Image>()->color = Color(0.03f, 0.03f, 0.05f, 1);
            // The texts name the font roles every window backend maps ("title" for the heading,
            // "text" for the rest), so the video is set in the faces of the game it plays over.
            auto label = [&](const char* name, Vec2 at, Vec2 size, float font, const char* face,
                             Color color) {
                GameObject* o = engine.CreateObject(name, root);
                o->setLocalPosition(at);
                o->AddComponent<RectTransform>()->sizeDelta = size;
                auto* t = o->AddComponent<Text>();
                t->fontSize = font;
                t->font = face;
                t->color = color;
                t->raycastTarget = false;
                return t;
            };
            label("Title", {0, 120}, {900, 60}, 44, "title", Color(0.9f, 0.87f, 0.81f))->text =
                "Rewarded video";
            label("Network", {0, 60}, {900, 40}, 26, "text", Color(0.61f, 0.57f, 0.52f))->text =
                "test network: " + name_;
            countdown_ = label("Countdown", {0, -40}, {600, 120}, 96, "text", Color(0.9f, 0.87f, 0.81f));
            // In the top right corner at every screen shape, not at a fixed distance from the centre
            // that a narrower screen cuts off.
            GameObject* close = engine.CreateObject("Close", root);
            close->setLocalPosition({-20, -32});
            auto* closeRect = close->AddComponent<RectTransform>();
            closeRect->sizeDelta = {120, 56};
            closeRect->anchorMin = closeRect->anchorMax = closeRect->pivot = {1, 1};
            close->AddComponent<Image>()->color = Color(0.25f, 0.22f, 0.2f, 1);
            auto* button = close->AddComponent<Button>();
            // Only queues the close, so the overlay is not destroyed inside its own button's
            // handler but by a Pump.
            button->AddListener([this] { CloseVideo(); });
            GameObject* x = engine.CreateObject("Text", close);
            full(x);
            auto* t = x->AddComponent<Text>();
            t->text = "Close";
            t->fontSize = 26;
            t->font = "text";
            t->color = Color(0.9f, 0.87f, 0.81f);
            t->raycastTarget = false;
            overlay_ = root;
            // The game is silent while the video plays; only what this muted is given back.
            for (AudioSource* s : engine.FindObjectsOfType<AudioSource>())
                if (!s->mute) {
                    s->setMute(true);
                    muted_.emplace_back(s);
                }
        }
        if (Text* t = countdown_.get()) {
            // Rounds up, so 2.4 s left shows 3; the small subtraction keeps 2.0000005 from showing
            // 3 as well.
            const int secs = static_cast<int>(std::ceil(left - 1e-6));
            t->text = secs > 0 ? std::to_string(secs) : "Reward earned";
        }
    }

    // Unmutes just the sources listed in muted_, so one the game had muted before the video stays
    // muted. Objects that have gone meanwhile are skipped.
    void takeDown() {
        if (GameObject* o = overlay_.get()) o->engine().Destroy(o);
        overlay_ = nullptr;
        countdown_ = nullptr;
        for (Ref<AudioSource>& s : muted_)
            if (AudioSource* a = s.get()) a->setMute(false);
        muted_.clear();
    }

    // This and the settings are const, so both threads read them without m_.
    const std::string name_;
    const LocalSettings settings_;

    // Guards everything from here down to listener_.
    mutable std::mutex m_;
    std::condition_variable wake_, done_;
    bool stop_ = false;
    // The handshake of a frame: Pump sets it, the worker clears it once nothing due is left.
    bool pumping_ = false;
    // The last Pump's time, 0 before the first; the worker never reads the engine's clock itself.
    double now_ = 0;
    std::vector<Due> queue_;
    uint64_t nextSeq_ = 0;
    std::vector<std::pair<std::string, std::vector<Trace::Field>>> notes_;
    bool loaded_ = false;
    // Raised by Load and Destroy; a queued load whose number differs is out of date.
    uint64_t loadGen_ = 0;
    bool showing_ = false;
    bool rewarded_ = false;
    double showStart_ = 0;
    // Raised when a show starts and again when it ends, so work queued for one video never acts on
    // another.
    uint64_t showGen_ = 0;
    ShowListener listener_;

    // Main thread only.
    Ref<GameObject> overlay_;
    Ref<Text> countdown_;
    std::vector<Ref<AudioSource>> muted_;

    std::thread worker_;  // last: starts once everything above is built
};

}  // namespace

// Absent or unusable values keep the struct's defaults. A negative close_after is refused by
// number() too, which leaves the default of -1: never closed early.
LocalSettings LocalSettings::From(const Settings& s, const std::string& network) {
    const std::string p = "ads_" + network + "_";
    LocalSettings out;
    out.loadDelay = number(s, p + "load_delay", out.loadDelay);
    out.videoSeconds = number(s, p + "video_seconds", out.videoSeconds);
    out.failLoad = flag(s, p + "fail_load");
    out.failShow = flag(s, p + "fail_show");
    out.closeAfter = number(s, p + "close_after", out.closeAfter);
    return out;
}

// Returns the first one showing in order of creation. The list is locked only during the search,
// so the pointer is good just as long as the network's owner keeps it.
Network* ShowingNetwork() {
    std::lock_guard lock(liveMutex);
    for (Network* n : live)
        if (n->Showing()) return n;
    return nullptr;
}

std::unique_ptr<Network> MakeLocalNetwork(const std::string& name, LocalSettings settings) {
    return std::make_unique<LocalNetwork>(name, settings);
}

}  // namespace eng::ads
