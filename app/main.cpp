// hollow-house: the game's program. Chooses a backend and runs the game from its first scene.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runner.h"
#ifdef HH_HAVE_SDL
#include <cstdlib>
#include <optional>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/module.h"
#endif

#ifdef HH_HAVE_SDL
namespace {

// What the window's libraries would do as they start that the game has no use for, turned off
// through their environment while the window opens, where the user has not set it:
// - X11's input method reads and parses the locale's compose table (half a megabyte in a UTF-8
//   locale), the largest part of starting SDL's video; the game takes no typed text.
// - D-Bus, with no session bus named, forks a helper to start one. The fork comes while the
//   content is read on another thread, and a child forked beside a running thread can wait for
//   ever on a lock that thread held (the sanitizers' allocator does).
// Set before any thread starts (adding a variable may move the environment), and taken out once
// the window is open, so that the programs the game starts get the user's own.
class QuietWindowStart {
  public:
    QuietWindowStart() {
        set("XCOMPOSEFILE", "/dev/null");
        set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    ~QuietWindowStart() { restore(); }
    QuietWindowStart(const QuietWindowStart&) = delete;
    QuietWindowStart& operator=(const QuietWindowStart&) = delete;

    // The last set goes first: each is then the environment's last entry, and nothing else moves
    // under a thread reading it.
    void restore() {
        for (auto it = set_.rbegin(); it != set_.rend(); ++it) ::unsetenv(*it);
        set_.clear();
    }

  private:
    void set(const char* name, const char* value) {
        if (std::getenv(name)) return;  // the user's choice
        if (::setenv(name, value, 1) == 0) set_.push_back(name);
    }
    std::vector<const char*> set_;
};

}  // namespace
#endif

namespace {
// A sanitizer build goes out through every destructor, so that its leak check sees whatever is
// still held at the end; a normal build's headless run leaves once its files are closed.
#if defined(HH_FULL_TEARDOWN) || defined(__SANITIZE_ADDRESS__)
constexpr eng::Teardown kTeardown = eng::Teardown::Full;
#else
constexpr eng::Teardown kTeardown = eng::Teardown::Quick;
#endif
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::RunOptions opts;
    std::string error;
    if (!eng::parseOptions(args, opts, error)) {
        std::fprintf(stderr, "hollow-house: %s\n%s", error.c_str(), eng::usage().c_str());
        return eng::kExitUsage;
    }
    eng::WindowFactory window;
#ifdef HH_HAVE_SDL
    std::optional<QuietWindowStart> quiet;
    if (!opts.help && !opts.headless && !opts.checkContent) quiet.emplace();
    window = [&quiet](const eng::RunOptions& o, const eng::Note& note, std::string& err) {
        eng::SdlOptions s;
        s.screen = o.screen;
        s.contentDir = o.contentDir.empty() ? std::string(HH_DEFAULT_CONTENT_DIR) : o.contentDir;
        s.log = note;
        // SDL and its libraries are mapped only now, for a window: a headless run never loads them.
        auto backend = eng::openSdlBackend(s, err);
        if (quiet) quiet->restore();
        return backend;
    };
#endif
    return eng::runProgram(opts, window, kTeardown);
}
