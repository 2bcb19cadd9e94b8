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

#include "bench/bench_support.h"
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

eng::EngineConfig config() {
    static const hhbench::TempScenes content(
        "hh-bench-growth",
        {{"Grow10000", sceneOf(10000)}, {"Grow50000", sceneOf(50000)}, {"Grow100000", sceneOf(100000)}});
    return content.config();
}

void BM_LoadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string name = "Grow" + std::to_string(n);
    eng::HeadlessBackend backend;
    eng::Engine e(config(), &backend);
    try {
        // Every timed load replaces a copy of the scene, as a game's reload of a room does; the
        // first copy, and the memory the system clears for it on first touch, is set up untimed.
        e.LoadScene(name);
        e.tick();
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
    RatioReporter reporter;
    return hhbench::RunWith(reporter, argc, argv);
}
