// One rendered frame through the window backend with SDL's software renderer, on the offscreen
// video driver: a 1280x720 room of 300 sprites, as the engine's draw list hands it over (camera
// background, world sprites clipped to the camera, a few canvas labels). The goal is 4 ms a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"

#include <unistd.h>
#include <filesystem>

#if HH_HAVE_SDL
#include "engine/backend/sdl/sdl_backend.h"

namespace {

struct Scene {
    std::vector<std::unique_ptr<eng::Sprite>> sprites;
    eng::DrawList frame;
};

// `count` sprites over a 1280x720 screen: mostly upright shapes of 40 to 160 pixels, a fifth of
// them turned, a fifth see-through, a few text signs; then `labels` canvas texts.
std::unique_ptr<Scene> makeScene(int count, bool turned, int labels) {
    auto s = std::make_unique<Scene>();
    std::mt19937 rng(7);
    const eng::Sprite::Shape shapes[] = {eng::Sprite::Shape::Rect, eng::Sprite::Shape::Circle,
                                         eng::Sprite::Shape::RoundRect, eng::Sprite::Shape::Triangle,
                                         eng::Sprite::Shape::Text};
    for (int i = 0; i < 24; ++i) {  // a room's worth of distinct definitions
        auto sp = std::make_unique<eng::Sprite>();
        sp->name = "bench_" + std::to_string(i);
        sp->shape = shapes[i % 5];
        sp->size = {static_cast<float>(40 + (i * 37) % 120), static_cast<float>(40 + (i * 53) % 120)};
        sp->fill = {0.2f + (i % 4) * 0.2f, 0.3f + (i % 3) * 0.2f, 0.8f - (i % 5) * 0.1f, 1};
        sp->cornerRadius = 10;
        sp->outline = {0, 0, 0, 1};
        sp->outlineWidth = i % 2 ? 3 : 0;
        sp->text = "DOOR";
        sp->fontSize = 22;
        s->sprites.push_back(std::move(sp));
    }
    s->frame.clearColor = eng::Color::black();
    eng::DrawCmd bg;
    bg.kind = eng::DrawCmd::SolidQuad;
    bg.center = {640, 360};
    bg.size = {1280, 720};
    bg.color = {0.06f, 0.06f, 0.08f, 1};
    s->frame.cmds.push_back(bg);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 720), unit(0, 1);
    for (int i = 0; i < count; ++i) {
        const eng::Sprite* sp = s->sprites[static_cast<size_t>(i) % s->sprites.size()].get();
        eng::DrawCmd d;
        d.kind = eng::DrawCmd::SpriteQuad;
        d.sprite = sp;
        d.center = {x(rng), y(rng)};
        d.size = sp->size;
        if (turned && unit(rng) < 0.2f) d.rotation = unit(rng) * 360;
        if (unit(rng) < 0.2f) d.color = {1, 1, 1, 0.6f};
        d.clipped = true;
        d.clip = {0, 0, 1280, 720};
        s->frame.cmds.push_back(d);
    }
    for (int i = 0; i < labels; ++i) {
        eng::DrawCmd t;
        t.fontSize = 24;
        t.center = {100.0f + (i % 8) * 150, 40.0f + (i / 8) * 60};
        t.size = {140, 40};
        t.ui = true;
        s->frame.addText(t, "label " + std::to_string(i));
    }
    return s;
}

std::unique_ptr<eng::Backend> openOffscreen(std::string& error, eng::Vec2 screen = {1280, 720}) {
    // The offscreen driver draws into memory: nothing to show, the same software renderer.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::SdlOptions o;
    o.screen = screen;
    o.software = true;
    o.audio = false;
    o.log = [](const std::string&) {};
    return eng::makeSdlBackend(o, error);
}

void renderFrames(benchmark::State& state, int count, bool turned, int labels) {
    std::string error;
    auto backend = openOffscreen(error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto scene = makeScene(count, turned, labels);
    backend->present(scene->frame);  // the first frame rasterizes the sprites; not what is measured
    for (auto _ : state) backend->present(scene->frame);
    state.counters["sprites"] = count;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Frame300Sprites(benchmark::State& state) {
    renderFrames(state, 300, true, 16);
}
void BM_Frame300UprightSprites(benchmark::State& state) {
    renderFrames(state, 300, false, 16);
}
void BM_FrameEmptyRoom(benchmark::State& state) {
    renderFrames(state, 0, false, 0);
}

// The first frame of a scene: every definition rasterized into a texture.
void BM_FirstFrameRasterizing(benchmark::State& state) {
    std::string error;
    auto backend = openOffscreen(error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = makeScene(300, true, 16);  // new definitions: nothing cached
        state.ResumeTiming();
        backend->present(scene->frame);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// The shipped house on a headless engine at 1280x720: each room's frame as the engine hands it to
// a backend, with the sprites (the SVG art) it draws.
struct ShippedHouse {
    std::string data;
    eng::HeadlessBackend headless;
    std::unique_ptr<eng::Engine> engine;
    std::vector<eng::DrawList> frames;  // one per room, in the room manager's order
    ShippedHouse() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-bench-render-XXXXXX").string();
        data = mkdtemp(tmpl.data());
        eng::EngineConfig cfg;
        cfg.contentDir = HH_SOURCE_DIR "/content";
        cfg.dataDir = data;
        cfg.seeded = true;
        engine = std::make_unique<eng::Engine>(cfg, &headless);
        engine->LoadScene("Menu");
        for (int i = 0; i < 20; ++i) engine->tick();
        engine->LoadScene("Gameplay");
        for (int i = 0; i < 3; ++i) engine->tick();
        if (TheRoomManager* rooms = TheRoomManager::GetInstance())
            for (auto& r : rooms->LIST_ROOM) {
                if (!r) continue;
                r->Active(true);
                for (int i = 0; i < 3; ++i) engine->tick();
                frames.emplace_back();
                engine->buildDrawList(frames.back());
            }
    }
    ~ShippedHouse() {
        engine->shutdown();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // The room drawing the most.
    const eng::DrawList& busiest() const {
        size_t best = 0;
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i].drawCount() > frames[best].drawCount()) best = i;
        return frames[best];
    }
    static std::vector<eng::SpriteUse> art(const eng::DrawList& f) {
        std::vector<eng::SpriteUse> uses;
        f.forEach([&uses](const eng::DrawCmd& c) {
            if (c.kind == eng::DrawCmd::SpriteQuad && c.sprite && c.sprite->shape == eng::Sprite::Shape::Svg)
                uses.push_back({c.sprite, c.size});
        });
        return uses;
    }
};

// One frame of the busiest room of the house, its art ready (the goal is 4 ms).
void BM_FrameBusiestRoom(benchmark::State& state) {
    ShippedHouse house;
    std::string error;
    auto backend = openOffscreen(error);
    if (!backend || house.frames.empty()) {
        state.SkipWithError(backend ? "no rooms" : error.c_str());
        return;
    }
    const eng::DrawList& frame = house.busiest();
    backend->prepare(ShippedHouse::art(frame));
    backend->present(frame);
    for (auto _ : state) backend->present(frame);
    state.counters["commands"] = static_cast<double>(frame.drawCount());
}

// Rasterising one room's SVG art at the sizes it is shown, as a scene load does (the goal is
// 30 ms a room): the slowest room of the house, each time into a fresh backend.
void BM_RasteriseRoomArt(benchmark::State& state) {
    ShippedHouse house;
    std::string error;
    double worst = 0;
    size_t pictures = 0;
    for (auto _ : state) {
        for (const auto& frame : house.frames) {
            state.PauseTiming();
            auto backend = openOffscreen(error);
            if (!backend) {
                state.SkipWithError(error.c_str());
                return;
            }
            const auto uses = ShippedHouse::art(frame);
            state.ResumeTiming();
            // The window gets the pictures ready a few milliseconds after each frame: empty frames
            // are shown until one comes back quick, and the empty frames' own cost is taken off.
            const eng::DrawList empty;
            auto timed = [&] {
                const auto t0 = std::chrono::steady_clock::now();
                backend->present(empty);
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            };
            double base = timed();
            for (int i = 0; i < 3; ++i) base = std::min(base, timed());
            backend->prepare(uses);
            double ms = 0;
            for (int i = 0; i < 1000; ++i) {
                const double t = timed();
                if (t < base + 0.5) break;
                ms += t - base;
            }
            state.PauseTiming();
            if (ms > worst) {
                worst = ms;
                pictures = uses.size();
            }
            backend.reset();
            state.ResumeTiming();
        }
    }
    state.counters["slowest_room_ms"] = worst;
    state.counters["its_pictures"] = static_cast<double>(pictures);
}

// The opening film's first picture as it zooms in, at a phone's 2340x1080 (and 1280x720): the
// frames of the slide's 4.6 s in order, as the engine hands them over, each into a fresh backend
// whose art was got ready as a scene load does. The figure is the mean time of one frame.
void BM_FilmZoomFrame(benchmark::State& state) {
    const eng::Vec2 screen{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    std::string tmpl = (std::filesystem::temp_directory_path() / "hh-bench-film-XXXXXX").string();
    const std::string data = mkdtemp(tmpl.data());
    eng::HeadlessBackend headless(screen);
    eng::EngineConfig cfg;
    cfg.contentDir = HH_SOURCE_DIR "/content";
    cfg.dataDir = data;
    cfg.screen = screen;
    cfg.seeded = true;
    auto engine = std::make_unique<eng::Engine>(cfg, &headless);
    engine->LoadScene("Trailer");
    engine->tick();
    const std::vector<eng::SpriteUse> uses = engine->spriteUses();
    std::vector<eng::DrawList> frames(270);  // 4.5 s at 60 frames a second
    for (auto& f : frames) {
        engine->tick();
        engine->buildDrawList(f);
    }
    std::string error;
    double ms = 0;
    size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto backend = openOffscreen(error, screen);
        if (!backend) {
            state.SkipWithError(error.c_str());
            break;
        }
        backend->prepare(uses);
        const eng::DrawList empty;
        for (int i = 0; i < 200; ++i) backend->present(empty);  // the art got ready, off the clock
        state.ResumeTiming();
        for (const auto& f : frames) {
            const auto t0 = std::chrono::steady_clock::now();
            backend->present(f);
            ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ++shown;
        }
        state.PauseTiming();
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] = shown ? ms / static_cast<double>(shown) : 0;
    engine->shutdown();  // the frames and uses point at its sprites until here
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace

BENCHMARK(BM_FilmZoomFrame)
    ->Args({2340, 1080})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_FrameBusiestRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasteriseRoomArt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Frame300Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame300UprightSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameEmptyRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameRasterizing)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();

#else

int main() {
    std::puts(
        "bench_render: this build has no SDL window backend (hh_sdl is not linked); nothing to measure");
    return 0;
}

#endif
