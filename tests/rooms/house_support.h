/*
 * Builds every content file a test run needs as JSON text and then drives the real game code on
 * it. The free functions return pieces of scenes and prefabs, joined by plain concatenation: room
 * texts go through GameplayScene, which adds the room list and the heads-up display. House writes
 * the fixed content once in its constructor, and play() writes the gameplay scene, starts an
 * engine and loads Boot before Gameplay. After that, input is injected as screen positions, while
 * results are read from the manager singletons and from the engine's trace. The accessors and
 * helpers that touch the engine therefore need play() to have run first.
 */
#pragma once
// A small house for the room and inventory tests: a headless engine on a throw-away content folder
// with the persistent managers (data, audio with a clip per effect, popups with a settings and a
// loading popup, the inventory with its catalogue of item prefabs), and a gameplay scene whose rooms
// the tests write. Helpers tap objects through the cameras, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/data/TheDataManager.h"
#include "game/data/TheEncryptionManager.h"
#include "game/gameplay/MainCode_Gameplay.h"
#include "game/inventory/CollectedItem.h"
#include "game/inventory/PlayerCollectedItemUI.h"
#include "game/inventory/TheCollectedItemManager.h"
#include "game/popups/TheUIManager.h"
#include "game/rooms/Room.h"
#include "game/rooms/TheRoomManager.h"
#include "support/scoped_env.h"
#include "support/temp_content.h"

namespace hhhouse {

// The effect clips, in the order of the SOUND values, and the clips objects play themselves.
inline const char* const kEffectClips[] = {"fx_click",  "fx_back", "fx_gameover", "fx_victory", "fx_get",
                                           "fx_choose", "fx_zoom", "fx_finish",   "fx_horror",  "fx_coin"};
// The JSON below refers to some of these by name: use_key in every ItemPrefab, take_extra in the
// door handle's prefab, music_0 and music_1 in the boot scene's MUSIC list. Renaming one here
// means changing it there too.
inline const char* const kObjectClips[] = {"touch",      "open",    "close",  "use_key",
                                           "take_extra", "music_0", "music_1"};

// Gives each clip the same short tone, since the tests tell clips apart by name and not by what
// they sound like.
inline std::string SoundsJson() {
    std::string s = "{";
    bool first = true;
    // Captures by reference so that the comma flag carries over from the first loop to the second:
    // only the very first name goes without a leading comma, and the two arrays end up in one JSON
    // object.
    auto add = [&](const char* name) {
        s += std::string(first ? "" : ",") + "\"" + name +
             "\": {\"wave\": \"sine\", \"frequency\": 440, \"duration\": 0.05}";
        first = false;
    };
    for (const char* n : kEffectClips) add(n);
    for (const char* n : kObjectClips) add(n);
    return s + "}";
}

// ItemPrefab gives icon_key to every item, the lens included, and Hud draws its slots with
// slot_frame, so those two names have to stay in step with the scene text.
inline std::string SpritesJson() {
    return R"({
  "icon_key": { "shape": "rect", "size": [80, 80], "fill": "#c0a040" },
  "icon_lens": { "shape": "circle", "size": [80, 80], "fill": "#80c0e0" },
  "slot_frame": { "shape": "rect", "size": [100, 100], "fill": "#303030" }
})";
}

// A catalogue prefab: the pick-up's template.
inline std::string ItemPrefab(const std::string& id, const std::string& name, bool reusable = false,
                              const std::string& extra = "") {
    // The values are pasted in unescaped, so an id or name must not contain a quote or backslash.
    // The extra text lands inside the CollectedItem component right after its last field and must
    // bring its own leading comma, as in the handle's `, "auCollectingItem": "take_extra"`.
    return R"({ "name": ")" + id + R"(", "components": [
  { "type": "SpriteRenderer", "sprite": "icon_key", "sortingOrder": 20 },
  { "type": "BoxCollider2D", "size": [0.6, 0.6] },
  { "type": "CollectedItem", "strId": ")" +
           id + R"(", "strName": ")" + name + R"(", "sprIcon": "icon_key",
    "isDontDetroyWhenUse": )" +
           (reusable ? "true" : "false") + R"(, "auUsingItem": "use_key" )" + extra + R"( } ] })";
}

// The items of the test house.
inline const char* const kCatalogue[] = {"r1_key_box", "r2_key_door", "r3_handle_door", "r1_lens",
                                         "r6_mainbook"};

// The catalogue refers to each item as "prefab:" plus its id, for example "prefab:r1_lens". An id
// added to kCatalogue therefore also needs a prefab of that name, which the House constructor
// writes.
inline std::string BootScene() {
    std::string catalogue;
    for (const char* id : kCatalogue)
        catalogue += std::string(catalogue.empty() ? "" : ", ") + "\"prefab:" + id + "\"";
    std::string effects;
    for (const char* n : kEffectClips) effects += std::string(effects.empty() ? "" : ", ") + "\"" + n + "\"";
    // The popups start inactive and are listed in LIST_POP_UP by the names of the child objects,
    // so a popup added here needs both an entry in the list and a child.
    return R"({ "objects": [
  { "name": "Managers", "components": [
      { "type": "TheDataManager", "bShowDebugLog": true },
      { "type": "TheAudioManager", "SOUND": { "_list": [)" +
           effects + R"(], "_audioSource": "Sfx" },
                                   "MUSIC": { "_list": ["music_0", "music_1"], "_audioSource": "Music" } },
      { "type": "TheCollectedItemManager", "thisGameCollectedItemManager": { "_list": [)" +
           catalogue + R"(] } } ],
    "children": [
      { "name": "Sfx", "components": [ { "type": "AudioSource" } ] },
      { "name": "Music", "components": [ { "type": "AudioSource", "loop": true } ] } ] },
  { "name": "PopupCanvas", "components": [
      { "type": "Canvas", "sortingOrder": 100 },
      { "type": "TheUIManager", "LIST_POP_UP": ["Setting", "Loading", "SkipPuzzle"] } ],
    "children": [
      { "name": "Setting", "active": false, "components": [ { "type": "Popup", "ePopup": "setting" } ] },
      { "name": "SkipPuzzle", "active": false,
        "components": [ { "type": "SkipPuzzle", "ePopup": "skip_puzzle", "txtPrice": "Price" } ],
        "children": [ { "name": "Price", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "Loading", "active": false, "components": [ { "type": "Popup", "ePopup": "loading" } ] } ] }
] })";
}

// The heads-up display and the gameplay controller, with `slots` initial inventory slots.
inline std::string Hud(int slots = 3) {
    // The slot objects are built first because their text goes deep inside the panel, in the bar's
    // Content. The names Slot0, Slot1 and so on are built again below for LIST_ITEM_UI and must
    // match. At least one slot is needed, as objTrackSample points at Slot0.
    std::string children;
    for (int i = 0; i < slots; ++i) {
        const std::string n = "Slot" + std::to_string(i);
        children += std::string(children.empty() ? "" : ",") + R"(
          { "name": ")" +
                    n + R"(", "components": [
              { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [100, 100] },
              { "type": "Image", "sprite": "slot_frame" }, { "type": "Button" }, { "type": "PlayerCollectedItemUI" } ],
            "children": [
              { "name": "Number", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
              { "name": "Icon", "components": [ { "type": "RectTransform", "sizeDelta": [80, 80] },
                                                { "type": "Image", "raycastTarget": false } ] } ] })";
    }
    // Each button is 80 units wide and the three at the top left stand 100 apart (-590, -490,
    // -390), which leaves 20 units between neighbours so that a tap on the centre of one does not
    // touch the next. The name is also what press() takes.
    auto button = [](const char* name, float x, float y) {
        return std::string(R"(
        { "name": ")") +
               name + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(],
          "components": [ { "type": "RectTransform", "sizeDelta": [80, 80] }, { "type": "Image" }, { "type": "Button" } ] })";
    };
    return R"(
  { "name": "HUD", "components": [
      { "type": "Canvas", "sortingOrder": 10 },
      { "type": "MainCode_Gameplay",
        "thisUIManager": { "thisCanvas": ".", "objPanel": "Panel", "buGoToNextRoom": "Panel/Next",
                           "buGoToPreRoom": "Panel/Pre", "buBack": "Panel/Back", "buSetting": "Panel/Setting",
                           "buHint": "Panel/Hint", "buSkipPuzzle": "Panel/Skip", "objTextInfo": "Panel/Info" },
        "thisCollectItemUI": { "objTrackSample": "Panel/Bar/Content/Slot0", "tranParent": "Panel/Bar/Content",
                               "thisScrollRect": "Panel/Bar", "LIST_ITEM_UI": [)" +
           [&] {
               // Lists the slots by their path from the HUD object, which carries the controller.
               // With two slots this gives "Panel/Bar/Content/Slot0", "Panel/Bar/Content/Slot1".
               std::string l;
               for (int i = 0; i < slots; ++i)
                   l += std::string(l.empty() ? "" : ", ") + "\"Panel/Bar/Content/Slot" + std::to_string(i) +
                        "\"";
               return l;
           }() +
           R"(] } } ],
    "children": [
      { "name": "Panel", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
        "children": [)" +
           button("Next", 560, -300) + "," + button("Pre", -560, -300) + "," + button("Back", 0, -300) + "," +
           button("Setting", -590, 310) + "," + button("Hint", -490, 310) + "," + button("Skip", -390, 310) +
           R"(,
        { "name": "Info", "active": false, "position": [0, -220], "components": [
            { "type": "RectTransform", "sizeDelta": [600, 60] }, { "type": "TimeLife", "eActive": "ACTIVE", "fTimelife": 2 } ],
          "children": [ { "name": "Label", "components": [ { "type": "RectTransform", "sizeDelta": [600, 60] }, { "type": "Text" } ] } ] },
        { "name": "Bar", "position": [580, 40], "components": [
            { "type": "RectTransform", "sizeDelta": [110, 330] }, { "type": "ScrollView", "content": "Content" } ],
          "children": [
            { "name": "Content", "components": [
                { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 330] } ],
              "children": [)" +
           children + R"( ] } ] } ] } ] },
  { "name": "Effects", "components": [ { "type": "InputEffectManager", "LIST_EFFECT": ["Effect"] } ],
    "children": [ { "name": "Effect", "active": false, "components": [
        { "type": "SpriteRenderer", "sortingOrder": 50 }, { "type": "TimeLife", "eActive": "ACTIVE", "fTimelife": 0.5 } ] } ] })";
}

// A room: its object carries the Room component, `Group` holds its content and camera.
inline std::string RoomObject(const std::string& name, const std::string& room, float x,
                              const std::string& content, const std::string& next = "null",
                              const std::string& pre = "null", bool puzzle = false) {
    // A neighbour given as null stays unquoted and becomes a JSON null, meaning no room on that
    // side. Other values are quoted and become object paths.
    auto ref = [](const std::string& p) { return p == "null" ? p : "\"" + p + "\""; };
    // The x value shifts the whole Group, camera and wall included. The wall is 12.8 wide, so
    // rooms placed less than that apart have overlapping walls. Content is one or more objects
    // separated by commas, without a leading comma: it is added here, and left out when the
    // content is empty.
    return R"(
  { "name": ")" +
           name + R"(", "components": [
      { "type": "Room", "eRoom": ")" +
           room + R"(", "thisCamera": "Group/Cam", "objRoom": "Group",
        "isPuzzleRoom": )" +
           (puzzle ? "true" : "false") + R"(, "thisNextRoom": )" + ref(next) + R"(, "thisPreRoom": )" +
           ref(pre) + R"( } ],
    "children": [ { "name": "Group", "position": [)" +
           std::to_string(x) + R"(, 0], "children": [
        { "name": "Cam", "components": [ { "type": "Camera", "orthographicSize": 3.6, "isMainCamera": true } ] },
        { "name": "Wall", "components": [ { "type": "BoxCollider2D", "size": [12.8, 7.2] },
                                          { "type": "SpriteRenderer", "sortingOrder": 0 } ] })" +
           (content.empty() ? "" : "," + content) + R"( ] } ] })";
}

// A gameplay scene of the given rooms (each a RoomObject) listed in this order.
inline std::string GameplayScene(const std::vector<std::pair<std::string, std::string>>& rooms,
                                 int slots = 3) {
    // The first string of each pair becomes the root path "/name" in LIST_ROOM, so it must equal
    // the name that was given to RoomObject. Each room's text is followed by a comma, also the
    // last one, because the objects from Hud always come after it.
    std::string list, objects;
    for (auto& [name, json] : rooms) {
        list += std::string(list.empty() ? "" : ", ") + "\"/" + name + "\"";
        objects += json + ",";
    }
    return R"({ "objects": [
  { "name": "RoomManager", "components": [ { "type": "TheRoomManager", "LIST_ROOM": [)" +
           list + R"(] } ] },)" + objects + Hud(slots) + "] }";
}

// The content folder belongs to the object and outlives each engine, so what one run saves is
// there for the next play() of the same House. A new House starts from fresh content.
class House : public hhtest::EngineFixture {
  public:
    House() {
        // The key text is static and would otherwise carry over from an earlier test in the same
        // process. Members are built before this body runs, so noKeyFromOutside_ has already
        // hidden the environment variable by now.
        TheEncryptionManager::ResetKeyText();
        dir.write("content/sounds.json", SoundsJson());
        dir.write("content/sprites.json", SpritesJson());
        prefab("r1_key_box", ItemPrefab("r1_key_box", "Small key"));
        prefab("r2_key_door", ItemPrefab("r2_key_door", "Door key"));
        prefab("r3_handle_door",
               ItemPrefab("r3_handle_door", "Door handle", false, R"(, "auCollectingItem": "take_extra")"));
        prefab("r1_lens", ItemPrefab("r1_lens", "Lens", true));
        prefab("r6_mainbook", ItemPrefab("r6_mainbook", "Old book"));
        scene("Boot", BootScene());
    }
    ~House() {
        // The engine shuts down before the key text is reset, so nothing done during shutdown runs
        // after the reset.
        stop();
        TheEncryptionManager::ResetKeyText();
    }

    // May be called before the first play() or twice in a row, as a null engine is skipped.
    // Shutdown comes before the engine object is destroyed.
    void stop() {
        if (engine) engine->shutdown();
        engine.reset();
    }

    // A run of the program: the boot scene (the managers), then the gameplay scene once the inventory
    // has read the record. A second call is a new run on the same folders.
    eng::Engine& play(const std::string& gameplay) {
        // The previous run has to be over before its gameplay scene file is overwritten and a new
        // engine starts on the same folders.
        stop();
        scene("Gameplay", gameplay);
        start();
        try {
            engine->LoadScene("Boot");
            frames(20);  // past the inventory's loading wait
            engine->LoadScene("Gameplay");
            frames(2);
        } catch (const eng::FatalContentError& e) {
            // The content error's text is put in the test's report before the exception goes on.
            // It is thrown again because play() returns a running engine and has none to offer
            // with the scenes half loaded.
            ADD_FAILURE() << e.message;
            throw;
        }
        return *engine;
    }

    std::string savePath() const { return dir.path() + "/data/Resources/VLMR2/Data/PlayerData.xml"; }

    // A missing object is reported but does not stop the test: the caller gets null back and must
    // not use it unchecked.
    eng::GameObject* find(const std::string& path) const {
        eng::GameObject* o = engine->Find(path);
        EXPECT_NE(o, nullptr) << "no object at " << path;
        return o;
    }
    template <class T>
    T* get(const std::string& path) const {
        // Null can mean two things: a missing object, which find() reports as a failure, or an
        // object without that component, which is not reported here.
        eng::GameObject* o = find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Presses and releases the pointer over an object (its collider through the rendering cameras,
    // or its widget), a frame each, then lets a frame pass.
    void tap(const std::string& path) {
        eng::Vec2 at;
        eng::GameObject* o = find(path);
        // A failed assertion leaves only this helper, and the calling test runs on without the tap
        // having happened.
        ASSERT_TRUE(o && engine->screenPointOf(o, at)) << "cannot tap " << path << ": not on screen";
        tapAt(at);
    }
    // Only a position is injected, not a target, so whatever the engine finds at that point gets
    // the touch, even if tap() was asked for another object lying there.
    void tapAt(eng::Vec2 screen) {
        engine->injectInput({eng::InputEvent::PointerDown, screen});
        engine->tick();
        engine->injectInput({eng::InputEvent::PointerUp, screen});
        engine->tick();
        engine->tick();
    }

    // This and the four accessors below dereference their singletons without a null check, so they
    // are for use after play().
    TheDataManager::ThePlayerData& record() const { return *TheDataManager::GetInstance()->PLAYER_DATA; }
    TheCollectedItemManager& inventory() const { return *TheCollectedItemManager::GetInstance(); }
    MainCode_Gameplay& screen() const { return *MainCode_Gameplay::GetInstance(); }
    TheRoomManager& rooms() const { return *TheRoomManager::GetInstance(); }
    TheUIManager& popups() const { return *TheUIManager::GetInstance(); }

    // The clips played since the last call, by name, in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        const auto lines = engine->trace.events("sound");
        for (size_t i = soundsSeen_; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            // The searched text `"clip":"` is 8 characters long, so the sum is the index of the
            // name's first letter. For {"clip":"open"} the text is found at 1, the name starts at
            // 9 and the closing quote is at 13, which cuts out the four letters of open.
            const size_t at = l.find("\"clip\":\"") + 8;
            out.push_back(l.substr(at, l.find('"', at) - at));
        }
        // Everything up to here now counts as reported. Tests use this by calling sounds() and
        // dropping the result just before the step whose clips they want to check.
        soundsSeen_ = lines.size();
        return out;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    // The ids shown in the inventory bar, in slot order.
    std::vector<std::string> bar() const {
        // Empty slots are skipped, so an index in the result is not a slot number: items in the
        // first and third slots come back as entries 0 and 1.
        std::vector<std::string> out;
        for (auto& s : screen().thisCollectItemUI.LIST_ITEM_UI)
            if (s && s->DATA()) out.push_back(s->DATA()->strId);
        return out;
    }

    // Selects an item the way a player does: taps its slot.
    void select(const std::string& id) {
        // Takes the first slot whose item has this id, and taps it through the screen so that the
        // button's own click handling runs. The slot must have a point on screen.
        for (auto& s : screen().thisCollectItemUI.LIST_ITEM_UI)
            if (s && s->DATA() && s->DATA()->strId == id) {
                eng::Vec2 at;
                ASSERT_TRUE(engine->screenPointOf(s->gameObject(), at));
                tapAt(at);
                return;
            }
        FAIL() << id << " is not in the bar";
    }

    // Clicks a heads-up button by its name below the panel.
    void press(const std::string& button) { tap("/HUD/Panel/" + button); }

  private:
    // The save key comes from the built-in default, whatever the environment says.
    hhtest::ScopedEnv noKeyFromOutside_{"HOLLOW_HOUSE_SAVE_KEY", nullptr};
    size_t soundsSeen_ = 0;
};

}  // namespace hhhouse
