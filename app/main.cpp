// hollow-house: the game's program. Chooses a backend and runs the game from its first scene.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/runner.h"
#ifdef HH_HAVE_SDL
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/module.h"
#endif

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
    window = [](const eng::RunOptions& o, const eng::Note& note, std::string& err) {
        eng::SdlOptions s;
        s.screen = o.screen;
        s.contentDir = o.contentDir.empty() ? std::string(HH_DEFAULT_CONTENT_DIR) : o.contentDir;
        s.log = note;
        // SDL and its libraries are mapped only now, for a window: a headless run never loads them.
        return eng::openSdlBackend(s, err);
    };
#endif
    return eng::runProgram(opts, window);
}
