// The backend as the program sees it: the one-line failures, and a working window on SDL's
// offscreen video driver with the dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
  public:
    // A null value unsets the variable, so a test can ask for "not there" as well as for a given
    // text.
    void set(const char* name, const char* value) {
        // Only the first change of a name is recorded. After set("A", "1") and set("A", "2") the
        // destructor still puts back what A held before the test, not "1".
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // empty optional means the variable was unset, which differs from set but empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Runs on early exits too, such as a failed ASSERT or GTEST_SKIP. The tests declare env first,
    // so it is destroyed last, after the backend.
    ~Env() {
        for (auto& [k, v] : saved_) {
            if (v)
                ::setenv(k.c_str(), v->c_str(), 1);
            else
                ::unsetenv(k.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The log callback keeps a reference to notes, so the vector must outlive the options and whatever
// holds a copy of the callback. The tests declare it before both.
eng::SdlOptions quietOptions(std::vector<std::string>& notes) {
    eng::SdlOptions o;
    o.software = true;
    o.log = [&notes](const std::string& s) { notes.push_back(s); };
    return o;
}

TEST(SdlBackend, NoDisplayIsOneClearLine) {
    Env env;
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("SDL_VIDEODRIVER", nullptr);
    std::vector<std::string> notes;
    std::string error;
    auto b = eng::makeSdlBackend(quietOptions(notes), error);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(error, "no display: DISPLAY is not set");
}

TEST(SdlBackend, MissingFontIsOneClearLine) {
    Env env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    std::vector<std::string> notes;
    auto o = quietOptions(notes);
    o.fontPath = "no-such-dir/DejaVuSans.ttf";
    std::string error;
    auto b = eng::makeSdlBackend(o, error);
    EXPECT_EQ(b, nullptr);
    // rfind with position 0 matches only at the start, so this checks the prefix: 0 means error
    // begins with "no font: ".
    EXPECT_EQ(error.rfind("no font: ", 0), 0u) << error;
    EXPECT_NE(error.find("no-such-dir/DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(SdlBackend, AFontFileThatIsNotAFontIsRefused) {
    Env env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    std::vector<std::string> notes;
    auto o = quietOptions(notes);
    // This test directory's own source file exists and is readable, so the refusal has to come
    // from its content rather than from a missing path.
    o.fontPath = HH_TEST_SOURCE_DIR "/draw_test.cpp";
    std::string error;
    EXPECT_EQ(eng::makeSdlBackend(o, error), nullptr);
    EXPECT_EQ(error.rfind("no font: ", 0), 0u) << error;
}

TEST(SdlBackend, NoAudioDeviceMeansSilenceNotFailure) {
    Env env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::string> notes;
    std::string error;
    auto b = eng::makeSdlBackend(quietOptions(notes), error);
    if (!b && error.rfind("no font", 0) == 0) GTEST_SKIP() << error;
    ASSERT_NE(b, nullptr) << error;
    // The device is looked for once the first frame is shown.
    EXPECT_TRUE(notes.empty());
    eng::AudioClip clip;
    clip.duration = 0.1f;
    b->audio({{eng::AudioCommand::Play, 1, &clip, 1, true}});
    b->present({});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("no audio device"), std::string::npos) << notes[0];
    b->audio({{eng::AudioCommand::Play, 2, &clip, 1, true}});  // quietly nothing
    b->present({});
    EXPECT_EQ(notes.size(), 1u);
}

// A sound the game starts before its first frame is shown (the menu's music) is heard once the
// device opens after that frame: SDL's disk driver writes what the device plays to a file.
TEST(SdlBackend, SoundStartedBeforeTheFirstFrameIsHeard) {
    const std::string out = ::testing::TempDir() + "hh_disk_audio.raw";
    std::remove(out.c_str());
    Env env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", out.c_str());
    std::vector<std::string> notes;
    std::string error;
    auto b = eng::makeSdlBackend(quietOptions(notes), error);
    if (!b && error.rfind("no font", 0) == 0) GTEST_SKIP() << error;
    ASSERT_NE(b, nullptr) << error;
    eng::AudioClip tone;
    tone.duration = 0.4f;
    tone.volume = 0.5f;
    b->audio({{eng::AudioCommand::Play, 1, &tone, 1, false}});
    for (int i = 0; i < 12; ++i) {
        b->present({});
        SDL_Delay(25);
    }
    b.reset();  // closes the device, and its file
    EXPECT_TRUE(notes.empty()) << notes[0];
    std::ifstream in(out, std::ios::binary);
    std::vector<float> samples;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    ASSERT_GT(samples.size(), 4096u);  // several buffers were played
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::abs(x));
    EXPECT_GT(peak, 0.1f);
    std::remove(out.c_str());
}

TEST(SdlBackend, OffscreenWindowRunsFrames) {
    Env env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> notes;
    auto o = quietOptions(notes);
    o.screen = {640, 360};
    std::string error;
    auto b = eng::makeSdlBackend(o, error);
    if (!b && error.rfind("no font", 0) == 0) GTEST_SKIP() << error;
    ASSERT_NE(b, nullptr) << error;
    EXPECT_STREQ(b->name(), "sdl");
    EXPECT_EQ(b->screenSize(), (eng::Vec2{640, 360}));
    // The streamed notes[0] is evaluated only when the check fails, which is when notes has an
    // element.
    EXPECT_TRUE(notes.empty()) << notes[0];

    eng::Sprite s;
    s.name = "s";
    eng::DrawList frame;
    eng::DrawCmd c;
    c.kind = eng::DrawCmd::SpriteQuad;
    // The command holds the sprite by address, so s must stay alive until the last present.
    c.sprite = &s;
    c.center = {100, 100};
    c.size = {50, 50};
    frame.cmds.push_back(c);
    eng::AudioClip tone;
    tone.duration = 0.05f;
    std::vector<eng::InputEvent> events;
    // The first frame counts as one nominal frame; later ones are paced to the target rate.
    EXPECT_NEAR(b->frameDelta(30), 1.0 / 30, 1e-9);
    for (int i = 0; i < 3; ++i) {
        b->pollEvents(events);
        b->audio({{eng::AudioCommand::Play, static_cast<uint64_t>(i + 1), &tone, 0.5f, false}});
        b->present(frame);
        // Only a lower bound, about 33.2 ms at 30 frames a second, because a busy machine may take
        // longer but pacing must not return early.
        EXPECT_GE(b->frameDelta(30), 1.0 / 30 - 1e-4);
    }
    b->setKeepAwake(true);
    b->setKeepAwake(false);
    b->vibrate();  // no haptic device here: nothing
}

}  // namespace
