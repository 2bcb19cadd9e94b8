/*
 * Builds game content as JSON text, runs the engine on it, and gives the tests short ways to act
 * and look. The World constructor writes the files, open() starts an engine on them and loads a
 * scene, and tick() runs frames. Only after open() do the accessors have managers to reach. What
 * happened can be read from the live objects, from the trace through traced() and field(), or from
 * a Counter attached to an event.
 */
#pragma once
// A small game world for the popup, scene and audio tests: a temporary content folder with a popup
// canvas (the loading popup and plain popups with close buttons), an audio manager, and the scenes
// Menu, Gameplay and End, each with its own main camera. Optionally a data manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/Loading.h"
#include "game/popups/TheUIManager.h"
#include "support/temp_content.h"

namespace hhpop {

using SCENE = MySceneManager::SCENE;
using SOUND = TheAudioManager::SoundManager::SOUND;

// A string or number field of a trace line ("clip", "popup", "frame").
inline std::string field(const std::string& line, const std::string& name) {
    // Expects the name directly followed by a colon with no blank, and takes the first match. In
    // {"frame":12,"clip":"t_back"} the name clip gives t_back, cut at the next quote, and frame
    // gives 12, cut at the comma or brace. A missing field gives an empty string. Escapes inside a
    // value are not decoded.
    const std::string key = "\"" + name + "\":";
    size_t at = line.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    if (line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        return line.substr(at + 1, end - at - 1);
    }
    const size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

// The line must have a frame field: std::stoull throws on the empty string that field() returns
// without one.
inline uint64_t frameOf(const std::string& line) {
    return std::stoull(field(line, "frame"));
}

// A popup panel with a close button "Back" below it.
inline std::string panel(const std::string& name, const std::string& id) {
    // The panel starts inactive and fills its parent, so nothing is visible until the manager
    // shows it. id goes into ePopup and must be a name that the popup type knows; buBack refers to
    // the child by name. The quotes around name and id belong to the raw strings on either side.
    return R"({"name": ")" + name + R"(", "active": false,
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       {"type": "Image", "color": "#202020"},
                       {"type": "Popup", "ePopup": ")" +
           id + R"(", "buBack": "Back"}],
        "children": [{"name": "Back", "position": [0, -200],
                      "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
                                     {"type": "Image", "color": "#806060"}, {"type": "Button"}]}]})";
}

// LIST_POP_UP refers to the children by name, so a new popup needs both a panel below and an entry
// in that list. Identifiers without a panel here, such as more_gems, serve as the unknown ones.
// std::to_string writes six decimals, so 0.02 becomes 0.020000 and much smaller speeds would round
// to zero.
inline std::string popupCanvas(float fadeSpeed) {
    return R"({"name": "PopupCanvas",
      "components": [{"type": "Canvas", "referenceSize": [1280, 720]},
                     {"type": "TheUIManager", "LIST_POP_UP": ["Loading", "Setting", "Hint", "RateUs", "Tutorial", "NoInternet"]}],
      "children": [
        {"name": "Loading", "active": false,
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                        {"type": "Loading", "imaLoading": "Cover", "txtLoading": "Text", "fSpeedNormal": )" +
           std::to_string(fadeSpeed) + R"(}],
         "children": [{"name": "Cover", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                       {"type": "Image", "color": "#000000"}]},
                      {"name": "Text", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                                                      {"type": "Text", "text": "Loading..."}]}]},
        )" +
           panel("Setting", "setting") + ",\n" + panel("Hint", "hint") + ",\n" + panel("RateUs", "rate_us") +
           ",\n" + panel("Tutorial", "tutorial") + ",\n" + panel("NoInternet", "no_internet") + R"(
      ]})";
}

// Clip names mapped to generated tones, so no sound files are needed. The constructor of World
// writes this as content/sounds.json.
inline const char* kSounds = R"({
  "t_click": {"wave": "square", "frequency": 1000, "duration": 0.05},
  "t_back": {"wave": "sine", "frequency": 500, "duration": 0.05},
  "t_get": {"wave": "sine", "frequency": 700, "duration": 0.5},
  "t_music_0": {"wave": "sine", "frequency": 110, "duration": 4},
  "t_music_1": {"wave": "sine", "frequency": 220, "duration": 4},
  "t_music_2": {"wave": "sine", "frequency": 330, "duration": 4}
})";

// The _list entries are keys of kSounds, and each _audioSource names a child object. Effects and
// music have separate sources: the music one loops at half volume, the other plays at full volume.
inline const char* kAudioManager = R"({"name": "AudioManager",
  "components": [{"type": "TheAudioManager",
                  "SOUND": {"_audioSource": "Sound", "_list": ["t_click", "t_back", "t_get"]},
                  "MUSIC": {"_audioSource": "Music", "_list": ["t_music_0", "t_music_1", "t_music_2"]}}],
  "children": [{"name": "Sound", "components": [{"type": "AudioSource", "volume": 1}]},
               {"name": "Music", "components": [{"type": "AudioSource", "volume": 0.5, "loop": true}]}]})";

struct WorldOptions {
    // At 0.02 a full fade between 0 and 1 takes 50 frames.
    float fadeSpeed = 0.02f;  // the loading popup's alpha per frame at the normal speed
    // Adds the data manager to the Menu scene only.
    bool dataManager = false;
    // Handed to the engine's configuration when open() runs.
    bool offline = false;
};

// The base class supplies the content folder, the backend and the engine pointer, which stays
// empty until open() is called.
class World : public hhtest::EngineFixture {
  public:
    explicit World(WorldOptions o = {}) : options_(o) {
        dir.write("content/sounds.json", kSounds);
        prefab("PopupCanvas", popupCanvas(o.fadeSpeed));
        prefab("AudioManager", kAudioManager);
        // The trailing comma lets the text stand before the camera entry; without a data manager
        // the empty string leaves the object list valid.
        const std::string data =
            o.dataManager ? R"({"name": "DataManager", "components": [{"type": "TheDataManager"}]},)" : "";
        // The only scene with an audio manager, and the default first scene.
        scene("Menu", R"({"objects": [)" + data + R"(
            {"name": "MenuCamera", "components": [{"type": "Camera", "isMainCamera": true}]},
            {"name": "AudioManager", "prefab": "AudioManager"},
            {"name": "PopupCanvas", "prefab": "PopupCanvas"}]})");
        // Every scene carries its own copies of the managers, as a scene started on its own needs them.
        scene("Gameplay", R"({"objects": [
            {"name": "GameplayCamera", "components": [{"type": "Camera", "isMainCamera": true}]},
            {"name": "PopupCanvas", "prefab": "PopupCanvas"}]})");
        // This scene and Trailer hold nothing but a camera, so they bring no popup canvas or audio
        // manager of their own.
        scene(
            "End",
            R"({"objects": [{"name": "EndCamera", "components": [{"type": "Camera", "isMainCamera": true}]}]})");
        scene(
            "Trailer",
            R"({"objects": [{"name": "TrailerCamera", "components": [{"type": "Camera", "isMainCamera": true}]}]})");
    }
    // Runs before the base class members are destroyed, so the engine shuts down while its folder
    // and backend still exist. The check covers a World that was never opened.
    ~World() {
        if (engine) engine->shutdown();
    }

    // Loads the scene but runs no frame; tests call tick() themselves, which lets them count
    // frames from the very start.
    eng::Engine& open(const std::string& first = "Menu") {
        eng::EngineConfig cfg;
        cfg.contentDir = dir.path() + "/content";
        cfg.dataDir = dir.path() + "/data";
        // A fixed seed makes random choices repeat from run to run.
        cfg.seeded = true;
        cfg.seed = 7;
        cfg.offline = options_.offline;
        engine = std::make_unique<eng::Engine>(cfg, &backend);
        engine->LoadScene(first);
        return *engine;
    }

    // Needs a live manager, so call it only after open() with a scene that has the popup canvas.
    TheUIManager& ui() const { return *TheUIManager::GetInstance(); }
    // GetPopup gives null for an unknown identifier or a destroyed panel, so those cases must call
    // it directly and not go through here.
    Popup& popup(POP_UP id) const { return *ui().GetPopup(id); }
    bool shown(POP_UP id) const { return ui().IsShowing(id); }
    Loading& loading() const { return *Loading::Instance.get(); }
    void tick(int n = 1) { frames(n); }
    uint64_t frame() const { return engine->time.frameCount; }

    // The popups of the showing list, in opening order.
    std::vector<POP_UP> showingList() const {
        std::vector<POP_UP> out;
        // Entries whose popup no longer exists are skipped, so the result can be shorter than the
        // list itself.
        for (auto& p : ui().LIST_SHOWING_POPUP)
            if (p) out.push_back(p->ePopup);
        return out;
    }
    // One value for each trace line of the event, in the order the trace returns them; a line
    // without the field adds an empty string.
    std::vector<std::string> traced(const std::string& event, const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& l : engine->trace.events(event)) out.push_back(field(l, name));
        return out;
    }
    // Press and release are both queued before the single frame, so that frame receives the whole
    // key stroke.
    void back() {
        engine->injectInput({eng::InputEvent::BackDown, {}});
        engine->injectInput({eng::InputEvent::BackUp, {}});
        engine->tick();
    }

  private:
    // Kept because offline is needed only later, in open().
    WorldOptions options_;
};

// Counts a MyGameEvent while alive.
class Counter {
  public:
    // The event must outlive the counter, which holds only a reference to it.
    explicit Counter(GameEvent<TheEventManager::MyGameEvent>& e) : event_(e) {
        event_ += {this, &Counter::Hit};
    }
    // Removes the same object and method pair that the constructor added; otherwise the event
    // would go on calling a dead object.
    ~Counter() { event_ -= {this, &Counter::Hit}; }
    // A copy would have another address, was never subscribed, and would try to remove a handler
    // that was not added.
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    void Hit() { ++count; }
    int count = 0;

  private:
    GameEvent<TheEventManager::MyGameEvent>& event_;
};

}  // namespace hhpop
