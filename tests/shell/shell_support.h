#pragma once
// The shell's scenario tests run the game's own content on the headless backend: a throw-away data
// folder, taps at the centre of named widgets, and the event trace to see what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/audio/TheAudioManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "support/temp_content.h"

namespace hhshell {

using PlayerData = TheDataManager::ThePlayerData;

// One game on the shipped content.
struct Game {
    hhtest::TempDir dir;
    eng::HeadlessBackend backend;
    std::unique_ptr<eng::Engine> engine;

    explicit Game(eng::Platform platform = eng::Platform::Desktop) {
        eng::EngineConfig cfg;
        cfg.contentDir = HH_SOURCE_DIR "/content";
        cfg.dataDir = dir.path() + "/data";
        cfg.platform = platform;
        cfg.seeded = true;
        cfg.seed = 11;
        std::filesystem::create_directories(cfg.dataDir);
        engine = std::make_unique<eng::Engine>(cfg, &backend);
    }
    ~Game() {
        if (engine) engine->shutdown();
    }

    std::string savePath() const { return dir.path() + "/data/Resources/VLMR2/Data/PlayerData.xml"; }

    // Writes a save file holding `record`, as the game itself would.
    void writeSave(const PlayerData& record) const {
        auto text = record.ToSaveFileText();
        ASSERT_TRUE(text.has_value());
        std::filesystem::create_directories(std::filesystem::path(savePath()).parent_path());
        std::ofstream(savePath(), std::ios::binary) << *text;
    }
    // The record in the save file, or nullptr.
    std::shared_ptr<PlayerData> readSave() const {
        std::ifstream in(savePath(), std::ios::binary);
        if (!in) return nullptr;
        std::string text{std::istreambuf_iterator<char>(in), {}};
        return PlayerData::FromSaveFileText(text);
    }

    void start(const std::string& scene = "Menu") { engine->LoadScene(scene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick();
    }
    // The headless clock steps 1/60 s a frame.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    eng::GameObject* find(const std::string& path) const { return engine->Find(path); }
    template <class T>
    T* get(const std::string& path) const {
        eng::GameObject* o = find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // A press and release at the centre of the widget at `path`, over two frames, the way a player
    // taps it: the press goes where the pointer is, so whatever covers the widget gets it instead.
    void tap(const std::string& path) {
        eng::Vec2 at;
        ASSERT_TRUE(engine->screenPointOf(find(path), at)) << path << " is not on screen";
        engine->injectInput({eng::InputEvent::PointerDown, at});
        engine->tick();
        engine->injectInput({eng::InputEvent::PointerUp, at});
        engine->tick();
    }
    void back() {
        engine->injectInput({eng::InputEvent::BackDown, {}});
        engine->tick();
        engine->injectInput({eng::InputEvent::BackUp, {}});
        engine->tick();
    }

    // Runs frames until `done` holds, at most `limit` frames; false if it never did.
    template <class Fn>
    bool until(Fn done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine->tick();
        }
        return done();
    }
    bool reachScene(const std::string& name, int limit = 1200) {
        return until([&] { return engine->activeSceneName() == name; }, limit);
    }
    // Runs until the menu's loading bar has made way for its buttons.
    bool menuReady(int limit = 1200) {
        return until([&] { return active("/MenuCanvas/SafeArea/UI/buNewGame"); }, limit);
    }

    std::vector<std::string> events(const std::string& name) const { return engine->trace.events(name); }
    // Trace lines of `name` that contain `needle` (a JSON fragment such as "\"clip\":\"x\"").
    size_t count(const std::string& name, const std::string& needle = "") const {
        size_t n = 0;
        for (const std::string& l : events(name)) n += l.find(needle) != std::string::npos;
        return n;
    }
    // The clip name of an effect of the running audio manager ("" without one).
    static std::string clipOf(TheAudioManager::SoundManager::SOUND s) {
        TheAudioManager* audio = TheAudioManager::GetInstance();
        if (!audio) return {};
        const auto& list = audio->SOUND.MAIN_LIST();
        const size_t i = static_cast<size_t>(s);
        return i < list.size() && list[i] ? list[i]->name : std::string();
    }
    // How many times an effect was played so far.
    size_t played(TheAudioManager::SoundManager::SOUND s) const {
        return count("sound", "\"clip\":\"" + clipOf(s) + "\"");
    }
    size_t shown(const std::string& popup) const {
        return count("popup_shown", "\"popup\":\"" + popup + "\"");
    }
    bool showing(POP_UP p) const {
        TheUIManager* ui = TheUIManager::GetInstance();
        return ui && ui->IsShowing(p);
    }
    bool active(const std::string& path) const {
        eng::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    // Scene activations so far of `name`.
    size_t entered(const std::string& name) const { return count("scene", "\"name\":\"" + name + "\""); }

    // The frame of a trace line.
    static long frameOf(const std::string& line) {
        const size_t at = line.find("\"frame\":");
        return at == std::string::npos ? -1 : std::stol(line.substr(at + 8));
    }
    // Trace lines of `name` containing `needle`, in order.
    std::vector<std::string> matching(const std::string& name, const std::string& needle) const {
        std::vector<std::string> out;
        for (const std::string& l : events(name))
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }
    std::vector<std::string> sounds(TheAudioManager::SoundManager::SOUND s) const {
        return matching("sound", "\"clip\":\"" + clipOf(s) + "\"");
    }

    PlayerData* record() const {
        TheDataManager* d = TheDataManager::GetInstance();
        return d ? d->PLAYER_DATA.get() : nullptr;
    }
};

}  // namespace hhshell

namespace hhshell {

// Where the shell's widgets are in the shipped scenes.
inline const std::string kMenu = "/MenuCanvas/SafeArea";
inline const std::string kPopups = "/PopupCanvas";
inline std::string popupButton(const std::string& popup, const std::string& button) {
    return kPopups + "/" + popup + "/Panel/" + button;
}

}  // namespace hhshell
