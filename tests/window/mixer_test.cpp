// The mixer on its own: overlapping voices add up, loops wrap, stops and volume changes glide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/backend/sdl/mixer.h"

namespace {

using eng::AudioClip;
using eng::AudioCommand;

constexpr int kRate = 8000;  // the lowest rate a clip may have

// A clip of constant value `level` and `n` samples at the mixer's rate.
std::unique_ptr<AudioClip> flatClip(float level, int n) {
    auto c = std::make_unique<AudioClip>();
    c->name = "flat";
    c->wave = AudioClip::Wave::Square;  // a square at a very low pitch is flat for its first half
    c->frequency = 0.001f;
    c->duration = static_cast<float>(n) / kRate;
    c->sampleRate = kRate;
    c->volume = level;
    c->attack = c->decay = c->release = 0;
    c->sustain = 1;
    return c;
}

AudioCommand play(uint64_t voice, const AudioClip* clip, float volume = 1, bool loop = false) {
    return {AudioCommand::Play, voice, clip, volume, loop};
}

std::vector<float> run(eng::sdl::Mixer& m, int frames, int channels = 1) {
    std::vector<float> out(static_cast<size_t>(frames * channels), -9.0f);
    m.mix(out.data(), frames, channels);
    return out;
}

TEST(Mixer, OverlappingOneShotsAddAndEnd) {
    auto a = flatClip(0.25f, 100), b = flatClip(0.5f, 50);
    eng::sdl::Mixer m(kRate);
    m.submit({play(1, a.get()), play(2, b.get())});
    const auto out = run(m, 200, 2);
    EXPECT_NEAR(out[0], 0.75f, 1e-4);
    EXPECT_NEAR(out[1], 0.75f, 1e-4);       // the same mix on both channels
    EXPECT_NEAR(out[2 * 60], 0.25f, 1e-4);  // the short one is over
    EXPECT_NEAR(out[2 * 150], 0.0f, 1e-6);  // both are over, and silence is written
    EXPECT_EQ(m.voices(), 0u);
}

TEST(Mixer, LoudSumsAreClampedNotWrapped) {
    auto a = flatClip(1, 100);
    eng::sdl::Mixer m(kRate);
    m.submit({play(1, a.get()), play(2, a.get()), play(3, a.get())});
    const auto out = run(m, 10);
    for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f);
}

TEST(Mixer, LoopingVoiceWrapsUntilStoppedThenFadesOut) {
    auto a = flatClip(0.5f, 30);
    eng::sdl::Mixer m(kRate);
    m.submit({play(7, a.get(), 1, true)});
    auto out = run(m, 100);
    EXPECT_NEAR(out[95], 0.5f, 1e-4);  // three times round and still going
    EXPECT_EQ(m.voices(), 1u);
    m.submit({{AudioCommand::Stop, 7, nullptr, 0, false}});
    out = run(m, 100);
    // Gone within 5 ms (40 samples), down smoothly rather than at once.
    EXPECT_GT(out[2], 0.0f);
    EXPECT_LT(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[50], 0.0f);
    EXPECT_EQ(m.voices(), 0u);
}

TEST(Mixer, VolumeGlidesToTheNewLevelAndMuteIsSilence) {
    auto a = flatClip(1, 1000);
    eng::sdl::Mixer m(kRate);
    m.submit({play(1, a.get(), 0.8f, true)});
    run(m, 10);
    m.submit({{AudioCommand::SetVolume, 1, nullptr, 0.2f, false}});
    const auto out = run(m, 50);
    EXPECT_GT(out[0], 0.2f);
    EXPECT_NEAR(out[40], 0.2f, 1e-4);
    m.submit({{AudioCommand::SetVolume, 1, nullptr, 0, false}});
    const auto muted = run(m, 50);
    EXPECT_FLOAT_EQ(muted[40], 0.0f);
    EXPECT_EQ(m.voices(), 1u);  // muted, not stopped: unmuting brings it back
}

TEST(Mixer, ReplayingAVoiceStartsItOverAndBadCommandsAreIgnored) {
    auto a = flatClip(0.5f, 40);
    AudioClip empty;
    empty.duration = 0;
    eng::sdl::Mixer m(kRate);
    m.submit({play(1, a.get())});
    run(m, 30);
    m.submit({play(1, a.get()),
              play(2, &empty),
              play(3, nullptr),
              {AudioCommand::Stop, 99, nullptr, 0, false},
              {AudioCommand::SetVolume, 98, nullptr, 1, false}});
    EXPECT_EQ(m.voices(), 1u);
    const auto out = run(m, 60);
    EXPECT_NEAR(out[35], 0.5f, 1e-4);  // a fresh start, so 40 samples more
    EXPECT_FLOAT_EQ(out[45], 0.0f);
}

TEST(Mixer, ClipsAtAnotherRateArePlayedAtTheirPitch) {
    auto a = flatClip(0.5f, 800);  // 0.1 s
    eng::sdl::Mixer m(2 * kRate);  // the device runs twice as fast
    m.submit({play(1, a.get())});
    const auto out = run(m, 2000);
    EXPECT_NEAR(out[1500], 0.5f, 1e-4);  // still playing at 0.094 s
    EXPECT_FLOAT_EQ(out[1700], 0.0f);    // over after 0.1 s
}

}  // namespace

namespace {

TEST(Mixer, AVoiceOutlivesItsClip) {
    // At shutdown the engine's clips go before the audio device stops.
    auto a = flatClip(0.5f, 800);
    eng::sdl::Mixer m(kRate);
    m.submit({play(1, a.get(), 1, true)});
    a.reset();
    const auto out = run(m, 1000);
    EXPECT_NEAR(out[900], 0.5f, 1e-4);
    // A new clip at whatever address: its own samples, not the old ones.
    auto b = flatClip(0.25f, 800);
    m.submit({play(2, b.get())});
    EXPECT_NEAR(run(m, 10)[5], 0.75f, 1e-4);
}

}  // namespace
