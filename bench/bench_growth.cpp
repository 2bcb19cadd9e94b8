// How the engine's costs grow with the number of objects: loading a scene of N active objects (each
// with a sprite renderer, a box collider and an updating component, in rooms of 100; the load also
// removes the previous copy of the scene) and one frame of it. Per object, N = 50,000 and 100,000
// should cost at most 1.15 times what N = 10,000 does: a linear search or a hash lookup per object
// shows up here as a ratio well above 1.
//   build/<dir>/bench/bench_growth [--benchmark_min_time=1]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/registry.h"

namespace {

class Drifter : public eng::Component {
  public:
    float speed = 1;
    void Update() override {
        gameObject()->setLocalRotation(gameObject()->localRotation() + speed * eng::Time::deltaTime());
    }
};
HH_COMPONENT(Drifter) {
    c.field("speed", &Drifter::speed);
}

// Written compactly, all at the origin: the loader refuses a scene file over 16 MiB.
std::string sceneOf(int n) {
    std::string s = R"({"objects":[{"name":"Cam","components":[{"type":"Camera","isMainCamera":true}]})";
    for (int room = 0; room * 100 < n; ++room) {
        s += R"(,{"name":"room_)" + std::to_string(room) + R"(","children":[)";
        for (int i = 0; i < 100 && room * 100 + i < n; ++i) {
            if (i) s += ",";
            s += R"({"name":"t","components":[{"type":"SpriteRenderer","size":[0.5,0.5],"sortingOrder":)" +
                 std::to_string(i % 7) +
                 R"(},{"type":"BoxCollider2D","size":[0.5,0.5]},{"type":"Drifter"}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

struct Content {
    std::string dir;
    Content() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-bench-growth-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        std::filesystem::create_directories(dir + "/scenes");
        for (int n : {10000, 50000, 100000})
            std::ofstream(dir + "/scenes/Grow" + std::to_string(n) + ".json") << sceneOf(n);
    }
    ~Content() { std::filesystem::remove_all(dir); }
};

Content& content() {
    static Content c;
    return c;
}

eng::EngineConfig config() {
    eng::EngineConfig cfg;
    cfg.contentDir = content().dir;
    cfg.seeded = true;
    return cfg;
}

void BM_LoadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string name = "Grow" + std::to_string(n);
    eng::HeadlessBackend backend;
    eng::Engine e(config(), &backend);
    try {
        for (auto _ : state) {
            e.LoadScene(name);
            e.tick();
        }
    } catch (const eng::FatalContentError& error) {
        state.SkipWithError(error.message.c_str());
    }
    state.counters["objects"] = static_cast<double>(n);
}
BENCHMARK(BM_LoadScene)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("objects")
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000);

void BM_Frame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::HeadlessBackend backend;
    eng::Engine e(config(), &backend);
    try {
        e.LoadScene("Grow" + std::to_string(n));
    } catch (const eng::FatalContentError& error) {
        state.SkipWithError(error.message.c_str());
        return;
    }
    e.tick();
    for (auto _ : state) e.tick();
    state.counters["objects"] = static_cast<double>(n);
    state.counters["drawn"] = static_cast<double>(backend.lastDrawCount);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->ArgName("objects")->Arg(10000)->Arg(50000)->Arg(100000);

// Prints the usual table, then the cost per object at each size over the cost at 10,000, on CPU
// time: the machine may be shared, and a wall clock would count the others' work too.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            seconds_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nper-object cost over that of 10,000 objects (linear is 1.00, goal <= 1.15):\n");
        for (const char* what : {"BM_LoadScene", "BM_Frame"}) {
            const std::string base = std::string(what) + "/objects:10000";
            if (!seconds_.count(base)) continue;
            for (int n : {50000, 100000}) {
                const std::string name = std::string(what) + "/objects:" + std::to_string(n);
                if (!seconds_.count(name)) continue;
                const double ratio = (seconds_[name] / n) / (seconds_[base] / 10000);
                std::printf("  %-14s %6d / 10000: %.2f %s\n", what, n, ratio, ratio <= 1.15 ? "ok" : "OVER");
                std::printf("growth_%s_%d=%.3f\n", what[3] == 'L' ? "load" : "frame", n, ratio);
            }
        }
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
