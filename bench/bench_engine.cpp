// Engine figures: one frame of a large scene, loading it from JSON, a point query among colliders.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/registry.h"

namespace {

// Gives each thing in the scene an Update that changes its rotation, so a timed frame includes
// script calls and moved objects, not just drawing.
class Spinner : public eng::Component {
  public:
    float speed = 10;
    void Update() override {
        gameObject()->setLocalRotation(gameObject()->localRotation() + speed * eng::Time::deltaTime());
    }
};
HH_COMPONENT(Spinner) {
    c.field("speed", &Spinner::speed);
}

// 2,000 objects in 20 rooms of 100; one room is active, as in the gameplay scene.
std::string bigScene() {
    std::string s =
        R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "isMainCamera": true}]})";
    // Each room counts itself and 99 children, so 20 rooms make 2,000 objects, with the camera on
    // top.
    for (int room = 0; room < 20; ++room) {
        s += R"(, {"name": "room_)" + std::to_string(room) + R"(", "active": )" +
             (room == 0 ? "true" : "false") + R"(, "children": [)";
        for (int i = 0; i < 99; ++i) {
            if (i) s += ",";
            // Places the things on a one-unit grid from -5 to 4 both ways: i = 37 lands at (2,
            // -2). At half a unit wide, neighbours leave gaps.
            s += R"({"name": "thing_)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i % 10 - 5) + ", " + std::to_string(i / 10 - 5) +
                 R"(], "components": [{"type": "SpriteRenderer", "size": [0.5, 0.5], "color": "#806040"},
                   {"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "Spinner"}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

eng::EngineConfig config() {
    // Static, so the scene text is built once, on the first call, and later calls reuse it.
    static const hhbench::TempScenes content("hh-bench", {{"Big", bigScene()}});
    return content.config();
}

void BM_FrameOf2000Objects100Active(benchmark::State& state) {
    eng::HeadlessBackend backend;
    eng::Engine e(config(), &backend);
    e.LoadScene("Big");
    // The first frame after the load runs untimed, keeping one-off work out of the per-frame
    // figure.
    e.tick();
    for (auto _ : state) e.tick();
    state.counters["objects"] = static_cast<double>(e.objectCount());
    state.counters["drawn"] = static_cast<double>(backend.lastDrawCount);
}
BENCHMARK(BM_FrameOf2000Objects100Active)->Unit(benchmark::kMicrosecond);

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
    eng::Engine e(config());
    for (auto _ : state) {
        e.LoadScene("Big");
        // The frame after the load is part of the measured time.
        e.tick();
    }
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

void BM_PointQueryAmong500Colliders(benchmark::State& state) {
    eng::Engine e(config());
    for (int i = 0; i < 500; ++i) {
        auto* o = e.CreateObject("c" + std::to_string(i));
        // Fills 25 columns by 20 rows: i = 499 goes to (24, 19).
        o->setLocalPosition({static_cast<float>(i % 25), static_cast<float>(i / 25)});
        o->AddComponent<eng::BoxCollider2D>()->size = {0.8f, 0.8f};
    }
    e.tick();
    float x = 0;
    for (auto _ : state) {
        // Steps x along one row and returns to 0 once past 24, so successive queries differ.
        x = x > 24 ? 0 : x + 0.37f;
        // Keeps the compiler from dropping a query whose result is unused.
        benchmark::DoNotOptimize(e.OverlapPoint({x, 7.2f}));
    }
}
BENCHMARK(BM_PointQueryAmong500Colliders)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
