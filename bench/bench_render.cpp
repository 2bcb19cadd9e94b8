// One rendered frame through the window backend with SDL's software renderer, on the offscreen
// video driver: a 1280x720 room of 300 sprites, as the engine's draw list hands it over (camera
// background, world sprites clipped to the camera, a few canvas labels). The goal is 4 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/backend.h"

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
        t.kind = eng::DrawCmd::Text;
        t.text = "label " + std::to_string(i);
        t.fontSize = 24;
        t.center = {100.0f + (i % 8) * 150, 40.0f + (i / 8) * 60};
        t.size = {140, 40};
        t.ui = true;
        s->frame.cmds.push_back(t);
    }
    return s;
}

std::unique_ptr<eng::Backend> openOffscreen(std::string& error) {
    // The offscreen driver draws into memory: nothing to show, the same software renderer.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::SdlOptions o;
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

}  // namespace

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
