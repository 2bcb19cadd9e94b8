// What several benchmark programs share: a content folder of generated scenes that lives for the
// run, and a main that reports through a program's own reporter.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace hhbench {

// Scenes written once into a temporary content folder, removed when the program ends.
class TempScenes {
  public:
    // scenes: {name, JSON text}, written as scenes/NAME.json.
    TempScenes(const std::string& prefix, const std::vector<std::pair<std::string, std::string>>& scenes) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        dir_ = mkdtemp(tmpl.data());
        std::filesystem::create_directories(dir_ + "/scenes");
        for (const auto& [name, text] : scenes) std::ofstream(dir_ + "/scenes/" + name + ".json") << text;
    }
    ~TempScenes() { std::filesystem::remove_all(dir_); }
    TempScenes(const TempScenes&) = delete;
    TempScenes& operator=(const TempScenes&) = delete;

    // An engine configuration reading this folder, with seeded random numbers.
    eng::EngineConfig config() const {
        eng::EngineConfig cfg;
        cfg.contentDir = dir_;
        cfg.seeded = true;
        return cfg;
    }

  private:
    std::string dir_;
};

// The body of main() for a program that prints its figures through its own reporter.
inline int RunWith(benchmark::BenchmarkReporter& reporter, int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace hhbench
