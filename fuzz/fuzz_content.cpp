// Feeds the content loader what might be put in the content folder: a scene, a prefab or the sprite
// definitions. The first byte chooses which file the rest of the input becomes; the other files are
// small and fixed, and point at it (a scene places the prefab and draws the sprite). Every input gets
// a fresh engine over a fresh folder, so no input depends on the ones before it.
//
// The loader must refuse bad content with a ContentError and nothing else: any other exception, a
// crash, a hang or runaway memory is a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/loader.h"

namespace {

namespace fs = std::filesystem;

const char* const kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera"}]},
  {"name": "Placed", "prefab": "P"},
  {"name": "Art", "components": [{"type": "SpriteRenderer", "sprite": "s"}]}
]})";
const char* const kPrefab = R"({"name": "P", "components": [{"type": "SpriteRenderer", "sprite": "s"}],
  "children": [{"name": "Inside"}]})";
const char* const kSprites = R"({"s": {"shape": "rect", "size": [8, 8], "fill": "#ff0000"}})";

const std::string& folder() {
    static const std::string dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "hh-fuzz-content-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

void write(const std::string& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& dir = folder();
    std::error_code ec;
    fs::remove_all(dir + "/content", ec);
    fs::create_directories(dir + "/content/scenes");
    fs::create_directories(dir + "/content/prefabs");
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const std::string files[] = {"/content/scenes/Menu.json", "/content/prefabs/P.json",
                                 "/content/sprites.json"};
    const char* fixed[] = {kScene, kPrefab, kSprites};
    const int chosen = data[0] % 3;
    for (int i = 0; i < 3; ++i) {
        if (i == chosen)
            write(dir + files[i], text, length);
        else
            write(dir + files[i], fixed[i], std::char_traits<char>::length(fixed[i]));
    }

    eng::EngineConfig cfg;
    cfg.contentDir = dir + "/content";
    cfg.seeded = true;
    eng::HeadlessBackend backend;
    // The engine's error lines would flood the fuzzer's output.
    std::fflush(stderr);
    const int savedErr = dup(2);
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
    try {
        eng::Engine engine(cfg, &backend);
        (void)eng::checkContentReport(engine);
    } catch (const eng::ContentError&) {
    }
    std::fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    return 0;
}
