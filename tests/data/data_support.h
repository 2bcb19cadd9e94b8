#pragma once
// Helpers of the data tests: a headless engine on a throw-away data folder with a data manager, the
// popup manager's calls recorded, and small file and log helpers.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/persist/atomic_file.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"
#include "support/scoped_env.h"
#include "support/temp_content.h"

namespace hhdata {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

inline std::vector<std::string> errorLines(const eng::Engine& e) {
    std::vector<std::string> out;
    for (const std::string& l : e.logLines())
        if (l.rfind("error: ", 0) == 0) out.push_back(l);
    return out;
}

inline bool logged(const eng::Engine& e, const std::string& line) {
    for (const std::string& l : e.logLines())
        if (l == line) return true;
    return false;
}

// Files in the save folder other than PlayerData.xml (temporaries, kept unreadable files).
inline std::vector<std::string> besideTheSave(const std::string& savePath) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(savePath).parent_path(), ec))
        if (e.path().filename() != "PlayerData.xml") out.push_back(e.path().filename().string());
    return out;
}

using ScopedEnv = hhtest::ScopedEnv;

// Counts a MyGameEvent while alive.
struct EventCounter {
    GameEvent<TheEventManager::MyGameEvent>& event;
    int count = 0;
    explicit EventCounter(GameEvent<TheEventManager::MyGameEvent>& e) : event(e) {
        event += {this, &EventCounter::Hit};
    }
    ~EventCounter() { event -= {this, &EventCounter::Hit}; }
    void Hit() { ++count; }
};

class DataManagerFixture {
  public:
    hhtest::TempDir dir;
    std::unique_ptr<eng::HeadlessBackend> backend;
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> openedScenes;
    std::vector<std::string> shownPopups;
    ScopedEnv noKeyFromOutside{"HOLLOW_HOUSE_SAVE_KEY", nullptr};

    DataManagerFixture() {
        TheEncryptionManager::ResetKeyText();
        TheDataManager::popupManager.OpenScene = [this](SCENE s) { openedScenes.push_back(SceneName(s)); };
        TheDataManager::popupManager.Show = [this](POP_UP p) { shownPopups.push_back(PopupName(p)); };
    }
    ~DataManagerFixture() {
        stop();
        TheDataManager::popupManager = {};
        eng::SetFileFaultInjector({});
        TheEncryptionManager::ResetKeyText();
    }

    std::string dataDir() const { return dir.path() + "/data"; }
    std::string savePath() const { return dataDir() + "/Resources/VLMR2/Data/PlayerData.xml"; }

    // A new engine (a new run of the program) on the same folders.
    eng::Engine& startEngine(eng::Platform platform = eng::Platform::Desktop, eng::Vec2 screen = {1280, 720},
                             std::string data = "<default>", std::string tracePath = "") {
        stop();
        eng::EngineConfig cfg;
        cfg.contentDir = dir.path() + "/content";
        cfg.dataDir = data == "<default>" ? dataDir() : data;
        cfg.platform = platform;
        cfg.seeded = true;
        cfg.tracePath = tracePath;
        std::filesystem::create_directories(cfg.contentDir);
        backend = std::make_unique<eng::HeadlessBackend>(screen);
        engine = std::make_unique<eng::Engine>(cfg, backend.get());
        return *engine;
    }

    // Starts a run and creates the data manager in it; `debugLog` is its editor switch.
    TheDataManager* start(bool debugLog = true, eng::Platform platform = eng::Platform::Desktop) {
        startEngine(platform);
        return addManager(debugLog);
    }

    TheDataManager* addManager(bool debugLog = true) {
        // Created inactive so the editor field is set before the creation hook runs.
        eng::GameObject* go = engine->CreateObject("TheDataManager");
        go->SetActive(false);
        auto* dm = go->AddComponent<TheDataManager>();
        dm->bShowDebugLog = debugLog;
        go->SetActive(true);
        return dm;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->tick();
    }

    // Ends the run: the manager is removed and saves once more.
    void stop() {
        if (engine) engine.reset();
        backend.reset();
    }
};

}  // namespace hhdata
