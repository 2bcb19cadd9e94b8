/*
 * Makes a uniquely named folder that lives as long as its object, and builds an engine with a
 * headless backend over two subfolders of it. A test writes its scenes and prefabs as JSON text,
 * calls start(), then advances with frames(), which dereferences the engine and so needs start()
 * first. All file access goes through relative paths under the one folder, so its destructor
 * clears everything away.
 */
#pragma once
// A throw-away content and data folder for a test, and a headless engine on it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"

namespace hhtest {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, hence the local, writable string.
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    void write(const std::string& rel, const std::string& text) const {
        const auto p = std::filesystem::path(path_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(std::filesystem::path(path_) / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    std::string path_;
};

// A headless engine over a temporary content folder (content/) and data folder (data/).
struct EngineFixture {
    TempDir dir;
    eng::HeadlessBackend backend;
    // Declared last, so it is destroyed first, while the backend it points to and the folder still
    // exist.
    std::unique_ptr<eng::Engine> engine;

    eng::Engine& start() {
        eng::EngineConfig cfg;
        cfg.contentDir = dir.path() + "/content";
        cfg.dataDir = dir.path() + "/data";
        cfg.seeded = true;
        cfg.seed = 7;
        std::filesystem::create_directories(cfg.contentDir);
        engine = std::make_unique<eng::Engine>(cfg, &backend);
        return *engine;
    }
    void scene(const std::string& name, const std::string& json) const {
        dir.write("content/scenes/" + name + ".json", json);
    }
    void prefab(const std::string& name, const std::string& json) const {
        dir.write("content/prefabs/" + name + ".json", json);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick();
    }
};

}  // namespace hhtest
