#pragma once
// The window backend: an SDL2 window and renderer, mouse/touch/back key, SDL's audio device, and
// text through SDL_ttf. This header carries no SDL type, so the program can choose a backend
// without seeing SDL.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend.h"

namespace eng {

struct SdlOptions {
    Vec2 screen{1280, 720};  // the game's logical screen in pixels (also the first window size)
    std::string title = "Hollow House";
    std::string contentDir;  // sprite files (PNG/BMP) and an optional fonts/DejaVuSans.ttf
    std::string fontPath;    // empty: content's fonts/DejaVuSans.ttf, then the system's DejaVu Sans
    bool vsync = true;
    bool software = false;  // the software renderer even where a GPU renderer is available
    bool resizable = true;
    bool audio = true;  // false: never open an audio device
    // Notes that are not failures (no audio device, a sprite file that cannot be read, start-up
    // figures). Empty: written to stderr.
    std::function<void(const std::string&)> log;
    // Logs how long after the process started the first frame was presented, and the resident
    // memory then. Also switched on by the environment variable HH_SDL_STATS=1.
    bool stats = false;
};

// Opens the window. Returns null and one line in `error` (what is missing and what to do) when
// there is no display, no renderer or no font. A missing audio device is not a failure: the game
// runs silent and `log` says so once.
// The program opens it through its module (openSdlBackend in engine/module.h).
std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& opts, std::string& error);

}  // namespace eng
