// Preferences, random numbers, the trace, audio voices, timelines, animators and canvas scaling.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/components.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/temp_content.h"

namespace {

TEST(Prefs, FlushedToAFileAndReadBack) {
    hhtest::TempDir d;
    {
        eng::Prefs p;
        p.open(d.path() + "/prefs.json");
        p.SetInt("ShowedHintIndex", 4);
        p.SetFloat("volume", 0.5f);
        p.SetString("name", "a \"quoted\" name");
        // The block ends right after this, so p is gone before q opens the file, and q can know
        // the values from disk alone.
        EXPECT_TRUE(p.Save());
    }
    eng::Prefs q;
    q.open(d.path() + "/prefs.json");
    EXPECT_EQ(q.GetInt("ShowedHintIndex"), 4);
    EXPECT_FLOAT_EQ(q.GetFloat("volume"), 0.5f);
    EXPECT_EQ(q.GetString("name"), "a \"quoted\" name");
    EXPECT_EQ(q.GetInt("missing", -1), -1);
    EXPECT_EQ(q.GetInt("name", 9), 9);  // a key of another type reads as the default
    q.DeleteKey("volume");
    // Gone from memory at once, with no Save in between.
    EXPECT_FALSE(q.HasKey("volume"));

    d.write("broken.json", "{not json");
    eng::Prefs r;
    r.open(d.path() + "/broken.json");  // a damaged file is ignored, not fatal
    EXPECT_FALSE(r.HasKey("x"));
}

// Three ways for a file to be refused: broken JSON, sound JSON that is not an object, and a sound
// object that is too long. The log line must say which, without quoting the file.
TEST(Prefs, ADamagedOrOversizedFileIsIgnoredAndNoneOfItsBytesReachTheLog) {
    struct Case {
        std::string text;
        const char* said;
    };
    // The third text is kMaxFileBytes letters plus nine characters of JSON around them, so its
    // size is the one thing wrong with it.
    const Case cases[] = {
        {"{\"ShowedHintIndex\": 3, \"SENTINEL\x01\x02 raw bytes", "not valid JSON at byte "},
        {"[\"SENTINEL\"]", "not a JSON object"},
        {"{\"k\": \"" + std::string(eng::Prefs::kMaxFileBytes, 'S') + "\"}", "more than 262144"},
    };
    for (const Case& c : cases) {
        hhtest::EngineFixture f;
        f.dir.write("data/prefs.json", c.text);
        eng::Engine& e = f.start();
        // The first text holds this key, well formed, ahead of the damage. Nothing read before the
        // error may be kept.
        EXPECT_FALSE(e.prefs.HasKey("ShowedHintIndex"));
        ASSERT_FALSE(e.logLines().empty());
        const std::string& line = e.logLines().back();
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_EQ(line.find("SENTINEL"), std::string::npos) << line;
        // The oversized text has no SENTINEL in it; its run of S is what would give it away.
        EXPECT_EQ(line.find("SSSS"), std::string::npos);
    }
}

// Opening a FIFO for writing blocks until something reads from it, and nothing does here. A Save
// that opened this name would hang the test instead of failing it.
TEST(Prefs, AFlushIsAtomicAndNotHeldUpByAFifoBesideTheFile) {
    hhtest::TempDir d;
    ASSERT_EQ(mkfifo((d.path() + "/prefs.json.tmp").c_str(), 0644), 0);  // where a flush once wrote
    eng::Prefs p;
    p.open(d.path() + "/prefs.json");
    p.SetInt("ShowedHintIndex", 2);
    ASSERT_TRUE(p.Save());
    eng::Prefs q;
    q.open(d.path() + "/prefs.json");
    EXPECT_EQ(q.GetInt("ShowedHintIndex"), 2);
}

TEST(Log, MemoryKeepsTheRecentPartOfALongSession) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    // Three times what memory may hold, so old lines have to be dropped along the way.
    for (size_t i = 0; i < 3 * eng::Engine::kMaxLogLinesInMemory; ++i)
        e.logError("save failed " + std::to_string(i));
    EXPECT_LE(e.logLines().size(), eng::Engine::kMaxLogLinesInMemory);
    // The newest line must be the one kept: counting from 0, the last number is one less than the
    // count.
    EXPECT_EQ(e.logLines().back(),
              "error: save failed " + std::to_string(3 * eng::Engine::kMaxLogLinesInMemory - 1));
    // The file keeps everything.
    const std::string file = f.dir.read("data/hollow-house.log");
    // Read while the engine is still running, so lines must reach the file without waiting for
    // shutdown. The very first line, long gone from memory, has to be there.
    EXPECT_NE(file.find("error: save failed 0\n"), std::string::npos);
}

// An entry is left out when it starts with HOLLOW_HOUSE_, even with nothing between the prefix and
// the equals sign. The same letters further into a name do not count, and the entries kept stay in
// order.
TEST(ChildEnvironment, KeepsEverythingButTheGamesSettings) {
    char a[] = "PATH=/usr/bin";
    char b[] = "HOLLOW_HOUSE_SAVE_KEY=SENTINEL-save-key";
    char c[] = "DISPLAY=:1";
    char d[] = "HOLLOW_HOUSE_MAIL_PASSWORD=SENTINEL-password";
    char e[] = "HOLLOW_HOUSE_=";
    char f[] = "XHOLLOW_HOUSE_NOT_OURS=kept";
    // Ends with a null pointer as a process environment does; that is how the end of the list is
    // found.
    char* env[] = {a, b, c, d, e, f, nullptr};
    EXPECT_EQ(eng::ChildEnvironment(env),
              (std::vector<std::string>{"PATH=/usr/bin", "DISPLAY=:1", "XHOLLOW_HOUSE_NOT_OURS=kept"}));
    // No environment at all gives an empty list.
    EXPECT_TRUE(eng::ChildEnvironment(nullptr).empty());
}

TEST(Random, SeededRunsRepeat) {
    eng::Rng a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i) {
        // Two generators with their own state, drawn from in step: one extra draw on either side
        // would shift all the pairs after it. The upper bound is exclusive, so 10 must not come
        // up.
        const int x = a.range(0, 10);
        EXPECT_EQ(x, b.range(0, 10));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 10);
    }
    EXPECT_EQ(a.range(5, 5), 5);  // an empty range gives its start
}

TEST(Trace, OneJsonObjectALine) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    f.frames(2);
    // The quote and the newline have to be escaped, or the event would spread over two lines.
    // Frame 2 at 1/60 s a frame is 0.0333 s, and the event's own fields follow in the order given.
    e.trace.emit("info_text", {{"text", "Locked \"now\"\n"}, {"count", int64_t{3}}, {"ok", true}});
    ASSERT_EQ(e.trace.lines().size(), 1u);
    EXPECT_EQ(
        e.trace.lines()[0],
        R"({"frame":2,"time":0.0333,"event":"info_text","text":"Locked \"now\"\n","count":3,"ok":true})");
    EXPECT_EQ(e.trace.count("info_text"), 1u);
    // Names are matched whole: "info" does not count "info_text".
    EXPECT_EQ(e.trace.count("info"), 0u);
}

TEST(Audio, VoicesOverlapAndEnd) {
    hhtest::EngineFixture f;
    f.dir.write("content/sounds.json", R"({"blip": {"wave": "square", "frequency": 660, "duration": 0.5},
                                         "song": {"wave": "sine", "notes": [[440, 0.5], [330, 0.5]]}})");
    eng::Engine& e = f.start();
    auto* src = e.CreateObject("speaker")->AddComponent<eng::AudioSource>();
    const eng::AudioClip* blip = e.assets.clip("blip");
    ASSERT_TRUE(blip);
    src->PlayOneShot(blip);
    src->PlayOneShot(blip, 0.5f);  // overlapping one-shots
    src->clip = e.assets.clip("song");
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Two one-shots and one Play; a one-shot counts as a sound of its own, whatever else the
    // source is playing.
    EXPECT_EQ(e.trace.count("sound"), 3u);
    f.frames(40);  // the one-shots are over; the loop goes on
    EXPECT_TRUE(src->isPlaying());
    // Muted while the song is still sounding, before Stop. The one-shots ended at 0.5 s and 40
    // frames are about 0.67 s, so a single voice is left to be turned down.
    src->setMute(true);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    f.frames(1);
    int plays = 0, stops = 0, volumes = 0;
    for (auto& c : f.backend.audioLog) {
        // A comparison adds 1 when true, so the three sums count the commands of each kind.
        plays += c.kind == eng::AudioCommand::Play;
        stops += c.kind == eng::AudioCommand::Stop;
        volumes += c.kind == eng::AudioCommand::SetVolume && c.volume == 0;
    }
    EXPECT_EQ(plays, 3);
    // The Stop is the song's. The one-shots ran out by themselves and sent none.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(volumes, 1);
}

class Signal : public eng::Component {
  public:
    int fired = 0;
    void OpenGameplay() { ++fired; }
};
// The timeline calls the operation by this name, as written in the scene's "signals".
HH_COMPONENT(Signal) {
    c.op("OpenGameplay", &Signal::OpenGameplay);
}

TEST(Timeline, ShowsObjectsAndFiresSignalsOnce) {
    hhtest::EngineFixture f;
    // Pic1 is shown from 0 to 0.5 s, Pic2 from 0.5 to 1.0 s, and the signal falls at 0.9 s. The
    // target "." is the object that holds the timeline, here Film.
    f.scene("T", R"({"objects": [
      {"name": "Pic1", "active": false}, {"name": "Pic2", "active": false},
      {"name": "Film", "components": [{"type": "Signal"}, {"type": "TimelinePlayer", "duration": 1.0, "playOnAwake": true,
        "activations": [{"target": "/Pic1", "start": 0, "end": 0.5}, {"target": "/Pic2", "start": 0.5, "end": 1.0}],
        "signals": [{"time": 0.9, "calls": [{"target": ".", "component": "Signal", "op": "OpenGameplay"}]}]}]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("T");
    f.frames(2);
    EXPECT_TRUE(e.Find("/Pic1")->activeSelf());
    EXPECT_FALSE(e.Find("/Pic2")->activeSelf());
    // 42 frames in all, or 0.7 s: past the handover at 0.5 s and short of the signal.
    f.frames(40);
    EXPECT_FALSE(e.Find("/Pic1")->activeSelf());
    EXPECT_TRUE(e.Find("/Pic2")->activeSelf());
    // 102 frames are 1.7 s, past the end at 1.0 s. The many frames after 0.9 s must not fire the
    // signal again.
    f.frames(60);
    auto* tl = e.Find("/Film")->GetComponent<eng::TimelinePlayer>();
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(e.Find("/Film")->GetComponent<Signal>()->fired, 1);
}

TEST(Animator, PlaysTheStateItsParametersChoose) {
    hhtest::EngineFixture f;
    // "open" has a condition and stands first; "closed" has none and serves when the condition
    // fails. A parameter that was never set does not meet isOpen = true, so the door starts
    // closed.
    f.scene("A", R"({"objects": [{"name": "Door", "components": [{"type": "Animator",
      "states": [{"name": "open", "when": {"isOpen": true}, "tracks": [{"property": "rotation", "from": [0, 0], "to": [90, 0], "duration": 0.5}]},
                 {"name": "closed", "tracks": [{"property": "rotation", "from": [0, 0], "to": [0, 0]}]}]}]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("A");
    auto* door = e.Find("/Door");
    auto* anim = door->GetComponent<eng::Animator>();
    f.frames(2);
    EXPECT_EQ(anim->currentState(), "closed");
    anim->SetBool("isOpen", true);
    // About 0.67 s, longer than the track's 0.5 s, so the rotation has reached its end value and
    // holds it.
    f.frames(40);
    EXPECT_EQ(anim->currentState(), "open");
    EXPECT_FLOAT_EQ(door->localRotation(), 90);
}

TEST(Canvas, ScalesToTheScreenAndHonoursAnchors) {
    struct Case {
        float w, h, match, scale;
    };
    // Match 1 scales by height, 1440 / 720 = 2, and match 0 by width, 640 / 1280 = 0.5. In the
    // first two cases both ratios agree, so halfway between them gives the same.
    for (const Case c : {Case{1280, 720, 0.5f, 1}, Case{2560, 1440, 0.5f, 2}, Case{1280, 1440, 1, 2},
                         Case{640, 1440, 0, 0.5f}}) {
        hhtest::EngineFixture f;
        f.scene(
            "C",
            R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720]}],
          "children": [{"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                        "pivot": [0.5, 1], "sizeDelta": [0, 100]}]}]}]})");
        f.start();
        f.engine->setScreenSize({c.w, c.h});
        f.engine->LoadScene("C");
        auto* cv = f.engine->Find("/UI")->GetComponent<eng::Canvas>();
        // Changed after loading and read back with no frame in between: the scale follows the
        // fields as they are now.
        cv->matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(cv->scaleFactor(), c.scale) << c.w << "x" << c.h;
        // A bar stretched along the top: the whole width, 100 canvas units tall.
        const eng::Rect r = f.engine->Find("/UI/Bar")->GetComponent<eng::RectTransform>()->screenRect();
        EXPECT_FLOAT_EQ(r.x, 0);
        // An anchor of 1 is the top of the canvas, whereas the screen rectangle counts y downwards
        // from the top, so the bar lies at 0.
        EXPECT_FLOAT_EQ(r.y, 0);
        EXPECT_FLOAT_EQ(r.w, c.w);
        EXPECT_FLOAT_EQ(r.h, 100 * c.scale);
    }
}

// A canvas scaled with its camera: a canvas unit is a hundredth of the camera's world unit, whatever
// the screen's shape; without its camera it falls back to the screen.
TEST(Canvas, ScaledWithItsCameraFollowsTheWorld) {
    struct Case {
        float w, h, size, scale;
    };
    // The orthographic size is half the visible height, so the scale is h / (2 * size * 100): 720
    // / 720 = 1, 768 / 960 = 0.8 and 1080 / 720 = 1.5.
    for (const Case c :
         {Case{1280, 720, 3.6f, 1}, Case{1024, 768, 4.8f, 0.8f}, Case{2520, 1080, 3.6f, 1.5f}}) {
        hhtest::EngineFixture f;
        f.scene("C",
                R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": )" +
                    std::to_string(c.size) + R"(}]},
          {"name": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720], "matchWidthOrHeight": 1,
           "scaleWithCamera": true, "renderCamera": "/Cam"}]}]})");
        f.start();
        f.engine->setScreenSize({c.w, c.h});
        f.engine->LoadScene("C");
        auto* cv = f.engine->Find("/UI")->GetComponent<eng::Canvas>();
        EXPECT_FLOAT_EQ(cv->scaleFactor(), c.scale) << c.w << "x" << c.h;
        cv->renderCamera = nullptr;
        // Falls back to matching by height. The 1024x768 case shows the switch, going from 0.8 to
        // about 1.07; in the other two both rules give the same number.
        EXPECT_FLOAT_EQ(cv->scaleFactor(), c.h / 720) << c.w << "x" << c.h;
    }
}

}  // namespace

namespace {

class Pausable : public eng::Component {
  public:
    // Keeps the order of the calls as well as their number: true for a pause, false for a resume.
    std::vector<bool> seen;
    void OnAppPause(bool paused) override { seen.push_back(paused); }
};
HH_COMPONENT(Pausable) {}

TEST(App, PauseReachesActiveComponentsAndLinksAreRecorded) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    auto* on = e.CreateObject("on")->AddComponent<Pausable>();
    auto* off = e.CreateObject("off")->AddComponent<Pausable>();
    // An inactive object's components are not told of either event.
    off->gameObject()->SetActive(false);
    // Both events go in ahead of a single frame, and neither may swallow the other.
    e.injectInput({eng::InputEvent::Pause, {}});
    e.injectInput({eng::InputEvent::Resume, {}});
    f.frames(1);
    EXPECT_EQ(on->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->seen.empty());

    // A headless run records the link instead of opening it.
    eng::App::OpenURL("https://example.invalid/a b;$(rm -rf /)");
    ASSERT_EQ(e.openedUrls().size(), 1u);
    EXPECT_EQ(e.trace.count("url"), 1u);
    eng::Device::Vibrate();
    // The backend counts the request, so the test needs no real device.
    EXPECT_EQ(f.backend.vibrations, 1);
    eng::Screen::setSleepTimeout(eng::Screen::NeverSleep);
    EXPECT_TRUE(f.backend.keepAwake);
    // Makes the game believe it is offline, whatever network the test machine has.
    e.setOfflineOverride(1);
    EXPECT_EQ(eng::App::internetReachability(), eng::Reachability::NotReachable);
}

}  // namespace
