// The window backend: one SDL window with a logical screen of the game's size (letterboxed when
// the window is resized), SDL's audio device fed by the mixer, and the haptic device if any.
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#ifdef __linux__
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/backend/sdl/mixer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/backend/sdl/sdl_input.h"

#if HH_HAVE_SDL_IMAGE
#include <SDL_image.h>
#endif

namespace eng {

namespace {

// Milliseconds since this process started, for the start-up figure (0 if it cannot be told).
double msSinceProcessStart() {
#ifdef __linux__
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22, counted after the command name, which may itself hold spaces.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    const char* p = text.c_str() + close + 2;
    unsigned long long start = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22) start = std::strtoull(p, nullptr, 10);
        p = std::strchr(p, ' ');
        if (!p) return 0;
        ++p;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (now.tv_sec + now.tv_nsec / 1e9 - start / ticks) * 1000.0;
#else
    return 0;
#endif
}

long residentKb() {
#ifdef __linux__
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
#endif
    return 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Whether an "accelerated" renderer would run on a graphics card. Without a render node (a
// virtual display, a container) SDL would pick OpenGL on Mesa's software rasterizer, which starts
// slower and costs a hundred megabytes more than SDL's own software renderer.
bool gpuLikely() {
#ifdef __linux__
    if (std::getenv("SDL_RENDER_DRIVER")) return true;  // the user chose; SDL follows the hint
    for (int i = 128; i < 136; ++i)
        if (exists("/dev/dri/renderD" + std::to_string(i))) return true;
    return exists("/dev/nvidia0");
#else
    return true;
#endif
}

// Whether SDL could find a sound output at all. Asking anyway, with no sound card and no sound
// server, only makes ALSA print several lines of complaints before SDL gives up.
bool soundOutputLikely(std::string& why) {
#ifdef __linux__
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (exists("/dev/snd")) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = runtime && *runtime ? runtime : "/run/user/" + std::to_string(::getuid());
    if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
    why = "no sound card and no sound server";
    return false;
#else
    (void)why;
    return true;
#endif
}

// The offscreen and dummy drivers show nothing; they count only when SDL_VIDEODRIVER names them.
bool videoDriverRequested(const char* current) {
    if (std::strcmp(current, "offscreen") != 0 && std::strcmp(current, "dummy") != 0) return true;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && std::strstr(wanted, current) != nullptr;
}

// Why there is no display, in words a player can act on.
std::string noDisplayLine() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if ((!driver || !*driver) && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        return "no display: DISPLAY is not set";
    const char* why = SDL_GetError();
    return std::string("no display: ") + (why && *why ? why : "no video driver could open one");
}

class SdlBackend final : public Backend {
  public:
    ~SdlBackend() override {
        // The device thread reads clips through the mixer: stop it before anything else goes.
        if (audioDev_) SDL_CloseAudioDevice(audioDev_);
        draw_.reset();
        if (haptic_) SDL_HapticClose(haptic_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        fonts_.reset();
        if (ttf_) TTF_Quit();
#if HH_HAVE_SDL_IMAGE
        IMG_Quit();
#endif
        if (sdl_) SDL_Quit();
    }

    bool open(const SdlOptions& o, std::string& error) {
        opts_ = o;
        log_ = o.log ? o.log
                     : [](const std::string& s) { std::fprintf(stderr, "hollow-house: %s\n", s.c_str()); };
        const char* statsEnv = std::getenv("HH_SDL_STATS");
        stats_ = o.stats || (statsEnv && std::strcmp(statsEnv, "1") == 0);
        logical_ = {std::max(1.0f, std::round(o.screen.x)), std::max(1.0f, std::round(o.screen.y))};
        windowSize_ = logical_;
        // The game is drawn for landscape screens: a portrait window shows it letterboxed, at
        // the window's width and 16:9, instead of squeezing the house into a column.
        if (logical_.y > logical_.x) logical_.y = std::max(1.0f, std::round(logical_.x * 9 / 16));

        // The screen saver follows the system until the game asks to keep the screen awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The back key of Android arrives as SDLK_AC_BACK instead of closing the activity.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = noDisplayLine();
            return false;
        }
        sdl_ = true;
        // SDL falls back to its offscreen driver when nothing else works: a window nobody sees.
        // Only take it when asked for by name (tests, benchmarks).
        if (const char* drv = SDL_GetCurrentVideoDriver(); drv && !videoDriverRequested(drv)) {
            error = noDisplayLine();
            return false;
        }

        std::string looked;
        const std::string fontPath = sdl::findFont(o.fontPath, o.contentDir, looked);
        if (fontPath.empty()) {
            error = "no font: DejaVuSans.ttf not found (looked in " + looked + "); install fonts-dejavu-core";
            return false;
        }
        if (TTF_Init() != 0) {
            error = std::string("no font: SDL_ttf failed to start (") + TTF_GetError() + ")";
            return false;
        }
        ttf_ = true;
        fonts_ = std::make_unique<sdl::Fonts>();
        fonts_->setContentDir(o.contentDir);
        std::string fontError;
        if (!fonts_->open(fontPath, fontError)) {
            error = "no font: " + fontError;
            return false;
        }
#if HH_HAVE_SDL_IMAGE
        IMG_Init(IMG_INIT_PNG);
#endif

        if (!openWindow(error)) return false;
        // SDL's software renderer draws on the window's surface; the fast path draws there too.
        std::function<SDL_Surface*()> target;
        if (software_) target = [w = window_] { return SDL_GetWindowSurface(w); };
        draw_ = std::make_unique<sdl::DrawListRenderer>(renderer_, fonts_.get(), o.contentDir, log_, target);
        input_ = std::make_unique<sdl::InputTranslator>(logical_);
        // The sound device is opened once the first frame is on the screen: finding it can take
        // tens of milliseconds (a sound server, ALSA's probing) that the window need not wait for.
        // What the game plays before then waits in the mixer.
        if (o.audio) mixer_ = std::make_unique<sdl::Mixer>(kAudioRate);
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    const char* name() const override {
        return "sdl";
    }

    void pollEvents(std::vector<InputEvent>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input_->translate(e, out);
    }

    double frameDelta(int targetFrameRate) override {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const int fps = targetFrameRate > 0 ? std::min(targetFrameRate, 1000) : 60;
        const double frame = 1.0 / fps;
        Uint64 now = SDL_GetPerformanceCounter();
        if (first_) {
            // Nothing came before the first frame: count it as one nominal frame, not as the
            // whole start-up.
            first_ = false;
            last_ = now;
            return frame;
        }
        double elapsed = (now - last_) / freq;
        if (elapsed < frame) {
            // Sleep most of the wait, then yield the last millisecond or so for a steady rate.
            const double sleepMs = (frame - elapsed) * 1000.0 - 1.5;
            if (sleepMs >= 1) SDL_Delay(static_cast<Uint32>(sleepMs));
            while ((now = SDL_GetPerformanceCounter(), (now - last_) / freq) < frame) SDL_Delay(0);
            elapsed = (now - last_) / freq;
        }
        last_ = now;
        return elapsed;
    }

    void prepare(const std::vector<SpriteUse>& uses) override {
        // Got ready after frames are shown, a few milliseconds a frame: a scene's first frame draws
        // what it shows (made on first use) instead of waiting for every picture the scene may show.
        pendingUses_ = uses;
        pendingAt_ = 0;
        draw_->want(uses);
    }

    void present(const DrawList& frame) override {
        // Right after a scene is built, the pictures the frame shows that are not made yet are made
        // side by side first.
        if (!presented_ || pendingAt_ < pendingUses_.size()) draw_->prepareShown(frame);
        draw_->draw(frame);
        SDL_RenderPresent(renderer_);
        if (!presented_) {
            presented_ = true;
            if (stats_) {
                char line[160];
                std::snprintf(line, sizeof line,
                              "first frame presented %.0f ms after start (%s renderer), resident %ld KB",
                              msSinceProcessStart(), rendererName_.c_str(), residentKb());
                log_(line);
            }
            if (mixer_) startAudio();
            openHaptic();  // looking for one walks the system's input devices: after the frame too
            return;        // the scene's other pictures from the next frame on
        }
        preparePending();
    }

    void preparePending() {
        if (pendingAt_ >= pendingUses_.size()) return;
        const Uint64 start = SDL_GetPerformanceCounter();
        const Uint64 budget = SDL_GetPerformanceFrequency() * kPrepareMsPerFrame / 1000;
        while (pendingAt_ < pendingUses_.size()) {
            // A few at a time, rasterised side by side.
            const size_t n = std::min(kPrepareBatch, pendingUses_.size() - pendingAt_);
            const auto first = pendingUses_.begin() + static_cast<std::ptrdiff_t>(pendingAt_);
            draw_->prepare(std::vector<SpriteUse>(first, first + static_cast<std::ptrdiff_t>(n)));
            pendingAt_ += n;
            if (SDL_GetPerformanceCounter() - start >= budget) break;
        }
        if (pendingAt_ >= pendingUses_.size()) {
            pendingUses_.clear();
            pendingAt_ = 0;
        }
    }

    void audio(const std::vector<AudioCommand>& commands) override {
        if (!mixer_ || commands.empty()) return;
        // Before the first frame is shown the clips are not even made (the music is synthesised):
        // they are played as the device opens.
        if (!presented_) {
            heldAudio_.insert(heldAudio_.end(), commands.begin(), commands.end());
            return;
        }
        mixer_->submit(commands);
    }

    void vibrate() override {
        if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, 150);
    }

    Vec2 screenSize() const override {
        return logical_;
    }

    void setKeepAwake(bool on) override {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

  private:
    bool openWindow(std::string& error) {
        int w = static_cast<int>(windowSize_.x), h = static_cast<int>(windowSize_.y);
        // A screen smaller than the game's logical size gets a window that fits, same shape.
        // (Not on the offscreen driver: its "display" is only a made-up mode.)
        SDL_Rect usable{};
        const char* drv = SDL_GetCurrentVideoDriver();
        const bool virtualDisplay =
            drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0);
        if (!virtualDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
            (w > usable.w || h > usable.h)) {
            const double k = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
            w = std::max(1, static_cast<int>(w * k));
            h = std::max(1, static_cast<int>(h * k));
        }
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        if (opts_.resizable) flags |= SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   flags);
        if (!window_) {
            error = std::string("no window: ") + SDL_GetError();
            return false;
        }
        if (!opts_.software && gpuLikely()) {
            renderer_ = SDL_CreateRenderer(
                window_, -1, SDL_RENDERER_ACCELERATED | (opts_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        }
        if (!renderer_) {
            // Straight to the window's own pixels: otherwise SDL backs the software renderer's
            // surface with an OpenGL texture, and loads the GL stack after all.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string("no renderer: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || rendererName_ == "software";
        // Draw in the game's pixels whatever the window's size; pointer positions follow.
        SDL_RenderSetLogicalSize(renderer_, static_cast<int>(logical_.x), static_cast<int>(logical_.y));
        return true;
    }

    static void audioCallback(void* self, Uint8* stream, int len) {
        auto* b = static_cast<SdlBackend*>(self);
        const int channels = b->audioChannels_;
        b->mixer_->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)) / channels,
                       channels);
    }

    // The sound device, with what the game played before it opened. Without one the game plays
    // silent and the mixer goes.
    void startAudio() {
        if (std::string why; !soundOutputLikely(why)) {
            log_("no audio device (" + why + "); the game plays silent");
            stopAudio();
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_(std::string("no audio device (") + SDL_GetError() + "); the game plays silent");
            stopAudio();
            return;
        }
        if (!heldAudio_.empty()) mixer_->submit(heldAudio_);
        heldAudio_ = {};
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlBackend::audioCallback;
        want.userdata = this;
        audioChannels_ = want.channels;
        // Any rate or channel count the device prefers; SDL converts from what we ask for.
        audioDev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audioDev_) {
            log_(std::string("no audio device (") + SDL_GetError() + "); the game plays silent");
            stopAudio();
            return;
        }
        SDL_PauseAudioDevice(audioDev_, 0);
    }

    void stopAudio() {
        heldAudio_ = {};
        mixer_.reset();
    }

    void openHaptic() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) return;
        haptic_ = SDL_HapticOpen(0);
        if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
            SDL_HapticClose(haptic_);
            haptic_ = nullptr;
        }
    }

    SdlOptions opts_;
    std::function<void(const std::string&)> log_;
    Vec2 logical_;
    Vec2 windowSize_;  // the window first opened, which is larger than logical_ in portrait
    bool sdl_ = false, ttf_ = false;
    bool stats_ = false, presented_ = false, first_ = true;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererName_ = "?";
    bool software_ = false;
    std::unique_ptr<sdl::Fonts> fonts_;
    std::unique_ptr<sdl::DrawListRenderer> draw_;
    std::unique_ptr<sdl::InputTranslator> input_;
    std::unique_ptr<sdl::Mixer> mixer_;
    SDL_AudioDeviceID audioDev_ = 0;
    int audioChannels_ = 2;
    static constexpr int kAudioRate = 44100;
    std::vector<AudioCommand> heldAudio_;  // played before the device opened
    SDL_Haptic* haptic_ = nullptr;
    Uint64 last_ = 0;
    static constexpr Uint64 kPrepareMsPerFrame = 4;
    static constexpr size_t kPrepareBatch = 32;
    std::vector<SpriteUse> pendingUses_;  // from the last scene built, not yet got ready
    size_t pendingAt_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& opts, std::string& error) {
    error.clear();
    auto b = std::make_unique<SdlBackend>();
    if (!b->open(opts, error)) return nullptr;  // the destructor undoes whatever was opened
    return b;
}

}  // namespace eng

// The entry point of the backend's module (engine/module.h): the program opens it only for a window.
extern "C" __attribute__((visibility("default"))) eng::Backend* hh_sdl_backend(const eng::SdlOptions* opts,
                                                                               std::string* error) {
    return eng::makeSdlBackend(*opts, *error).release();
}
