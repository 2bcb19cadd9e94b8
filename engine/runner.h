#pragma once
// The program: command line, backend choice, start-up and the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/services.h"

namespace eng {

struct RunOptions {
    bool headless = false;
    std::string dataDir;  // default: the XDG data folder
    Platform platform = Platform::Desktop;
    Vec2 screen{1280, 720};
    bool seeded = false;
    uint64_t seed = 0;
    bool framesSet = false;
    uint64_t frames = 0;
    std::string inputFile;
    std::string traceFile;
    bool checkContent = false;
    bool help = false;
    bool offline = false;
    std::string contentDir;  // default: the content folder the game was built with
    std::string scene = "Menu";
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;    // bad option or input script
constexpr int kExitContent = 3;  // bad content
constexpr int kExitBusy = 4;     // another instance runs on the data folder

// false with a message naming the option.
bool parseOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::string usage();
std::string defaultDataDir();

// Opens a window; null with one line in `error` if it cannot. The window's notes (no sound device,
// a picture it cannot read, start-up figures) go to `note`, which writes them to the game's log.
using Note = std::function<void(const std::string&)>;
using WindowFactory =
    std::function<std::unique_ptr<Backend>(const RunOptions&, const Note& note, std::string& error)>;

// How the program ends a game that ended normally. Full: the engine and everything else is
// destroyed on the way out of main, as a sanitizer's leak check and in-process callers need.
// Quick (a headless run only): once the engine's shutdown has run every hook, written the save and
// the preferences and the log and trace files are closed, the process leaves at once and leaves
// the rest of its memory to the system.
enum class Teardown { Full, Quick };

int runProgram(const RunOptions& opts, const WindowFactory& window, Teardown teardown = Teardown::Full);

}  // namespace eng
