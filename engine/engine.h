#pragma once
// The Engine: owns the objects, runs the frame, loads scenes and holds the services.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "engine/backend.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/time.h"
#include "engine/trace.h"

namespace eng {

class Camera;
class Collider2D;
class Canvas;
class SpriteRenderer;
class LineRenderer;
class ParticleBurst;
class AudioSource;
class Button;
class ScrollView;
class SceneDocument;
struct Records;
class CipherWarmUp;

struct EngineConfig {
    std::string contentDir = HH_DEFAULT_CONTENT_DIR;
    std::string dataDir;  // prefs, log, saves; empty: nothing is written
    Platform platform = Platform::Desktop;
    Vec2 screen{1280, 720};
    uint64_t seed = 0;
    bool seeded = false;
    bool deterministicLoads = true;  // wait for a background load at the next frame (headless)
    bool offline = false;
    // Keep each SVG sprite's text for a backend to rasterise; a run that never draws lets it go.
    bool keepDrawings = true;
    std::string tracePath;
    bool logToStderr = false;
    // Load and set up the save file's cipher on a thread of its own while the content loads: a
    // game reads its save as its first scene starts (engine/persist/cipher.h).
    bool warmUpCipher = false;
};

// A scene being loaded in the background with its activation held back until allowed.
class SceneLoad {
  public:
    float progress() const;  // 0.9 at most until activation is allowed, 1 when done
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }
    const std::string& error() const { return error_; }

  private:
    friend class Engine;
    std::string name_;
    std::shared_ptr<SceneDocument> doc_;
    std::shared_ptr<struct LoadJob> job_;
    bool parsed_ = false;
    bool done_ = false;
    std::string error_;
};

// The enabled built-ins of one kind, in the order they joined. Each member keeps its place in a
// slot of its own, so joining and leaving take constant time: leaving leaves a hole that iteration
// skips, and the holes are closed (order kept) once they are as many as the members.
template <class T, int32_t Component::*Slot>
class Roster {
  public:
    class iterator {
      public:
        iterator(T* const* at, T* const* end) : at_(at), end_(end) { skip(); }
        T* operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }
        bool operator!=(const iterator& o) const { return at_ != o.at_; }

      private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        T* const* at_;
        T* const* end_;
    };

    void add(T* c) {
        int32_t& slot = static_cast<Component*>(c)->*Slot;
        if (slot >= 0) return;
        slot = static_cast<int32_t>(items_.size());
        items_.push_back(c);
        ++changes_;
    }
    void remove(T* c) {
        int32_t& slot = static_cast<Component*>(c)->*Slot;
        if (slot < 0) return;
        items_[static_cast<size_t>(slot)] = nullptr;
        slot = -1;
        ++holes_;
        ++changes_;
        if (holes_ > 32 && holes_ * 2 > items_.size()) compact();
    }
    void set(T* c, bool on) { on ? add(c) : remove(c); }
    bool contains(const T* c) const { return static_cast<const Component*>(c)->*Slot >= 0; }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    // Grows whenever a member joins or leaves: a cache built over the members can tell it is stale.
    uint64_t changes() const { return changes_; }
    iterator begin() const { return {items_.data(), items_.data() + items_.size()}; }
    iterator end() const { return {items_.data() + items_.size(), items_.data() + items_.size()}; }
    std::vector<T*> snapshot() const {
        std::vector<T*> out;
        out.reserve(size());
        for (T* c : *this) out.push_back(c);
        return out;
    }

  private:
    void compact() {
        size_t w = 0;
        for (T* c : items_) {
            if (!c) continue;
            static_cast<Component*>(c)->*Slot = static_cast<int32_t>(w);
            items_[w++] = c;
        }
        items_.resize(w);
        holes_ = 0;
    }
    std::vector<T*> items_;
    size_t holes_ = 0;
    uint64_t changes_ = 0;
};

// An operation scheduled by a component (Component::Invoke). The component keeps a list of its
// own, so cancelling them or removing the component reads only those.
struct ScheduledOp {
    Component* owner;
    LifeToken life;
    std::string name;
    double at;
    float repeat;  // < 0: once
    std::function<void()> fn;
    bool cancelled = false;
};

// A content error at run time: the game ends with status 3 and this message.
struct FatalContentError {
    std::string message;
};

class Engine {
  public:
    explicit Engine(EngineConfig cfg = {}, Backend* backend = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();
    // For an engine made before its backend was there (the content is read while the window
    // opens): the backend it runs on from now on, whose screen it takes, and whether its scene
    // loads wait for their worker as a headless run's do. Before the first frame only.
    void attachBackend(Backend* backend, bool deterministicLoads);

    const EngineConfig& config() const { return cfg_; }
    Backend* backend() const { return backend_; }

    // ---- objects ----
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Deep copy of a template (registered fields, references inside the copy remapped) under a parent.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);  // at the end of the frame
    void Destroy(Component* c);
    GameObject* Find(std::string_view path) const;  // "/Root/Child" or "Root/Child"
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

    // ---- frame ----
    void tick();
    void run(uint64_t maxFrames);  // until quit or the frame limit (0: no limit)
    void requestQuit(int exitCode = 0);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }
    // Removes every object (running their disable and removal hooks) and flushes the prefs.
    void shutdown();
    // Closes the log and the trace files, whose lines were written out as they came; lines after
    // this are kept in memory only. For a program that leaves without destroying the engine.
    void closeFiles();
    void pause(bool paused);  // app sent to the background / back
    void injectInput(const InputEvent& e) { pendingInput_.push_back(e); }

    // ---- scenes ----
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    // Synchronous: the file is read before returning. Outside a frame the scene is active on return;
    // asked from inside a frame (an Update, a step, a timer) it becomes active at that frame's
    // loads point, since the frame is still walking objects of the scene it replaces.
    void LoadScene(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }
    std::string scenePath(const std::string& name) const;
    // A prefab template (content/prefabs/NAME.json), built once, never active; clone it with Instantiate.
    GameObject* prefab(const std::string& name);
    // The parsed prefab file (cached), or null if there is no such prefab; throws ContentError.
    std::shared_ptr<SceneDocument> prefabDocument(const std::string& name);
    const Records& records() const { return *records_; }
    Records& records() { return *records_; }

    // ---- services ----
    TimeState time;
    InputState input;
    Assets assets;
    Trace trace;
    Prefs prefs;
    Rng random;
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    Rect safeArea() const { return safeArea_.w > 0 ? safeArea_ : Rect{0, 0, screen_.x, screen_.y}; }
    void setSafeArea(Rect r) { safeArea_ = r; }
    int sleepTimeout = Screen::SystemSetting;
    Reachability reachability() const;
    void setOfflineOverride(int v) { offlineOverride_ = v; }  // -1 system, 0 online, 1 offline
    void openURL(const std::string& url);
    void vibrate();
    void logDebug(const std::string& msg);
    void logError(const std::string& msg);
    // The recent part of the log (the file keeps it all): a long session, or one whose saves keep
    // failing, must not grow without end.
    const std::vector<std::string>& logLines() const { return logLines_; }
    static constexpr size_t kMaxLogLinesInMemory = 10000;
    std::vector<std::string>& openedUrls() { return openedUrls_; }
    int vibrations() const { return vibrations_; }

    // ---- drawing and audio ----
    const DrawList& lastFrame() const { return drawList_; }
    void buildDrawList(DrawList& out);
    // Every sprite the current scene may show (active or not yet) with the screen size each of its
    // cameras or canvases would show it at, for the backend to get ready while the scene loads.
    // With `around`, the world sprites are only those inside these objects, and with `cameras` only
    // as those cameras would show them; canvas images are always all there.
    std::vector<SpriteUse> spriteUses(const std::vector<const GameObject*>& around = {},
                                      const std::vector<const Camera*>& cameras = {}) const;
    // A part of the scene is about to be shown (a room and the rooms next to it, through their
    // cameras): the backend gets its pictures ready off the frame and may let go of the pictures of
    // other parts that have not been shown for a while.
    void PreparePictures(const std::vector<const GameObject*>& around,
                         const std::vector<const Camera*>& cameras);
    uint64_t playVoice(const AudioClip* clip, float volume, bool loop, const std::string& source);
    void stopVoice(uint64_t voice);
    void setVoiceVolume(uint64_t voice, float volume);
    bool voicePlaying(uint64_t voice) const;
    std::vector<AudioCommand>& pendingAudio() { return audioCmds_; }

    // ---- queries ----
    // Front-most collider containing a world point (null if none).
    Collider2D* OverlapPoint(Vec2 world) const;
    std::vector<Collider2D*> OverlapPointAll(Vec2 world) const;
    Camera* mainCamera() const;
    std::vector<Camera*> renderingCameras() const;  // front-most first
    // Where a script's "@path" taps: the centre of the object's widget or collider, in screen pixels.
    bool screenPointOf(const GameObject* obj, Vec2& out) const;
    // What the pointer would hit at a screen point: a widget object, else a collider's object.
    GameObject* pick(Vec2 screen, Camera** viaCamera = nullptr, Vec2* world = nullptr) const;
    // The latest press of the pointer began on a widget of a canvas, not in the world. It holds from
    // that press until the next one, the frame of its release included, so code that polls the
    // pointer can leave such a press to the widget.
    bool pressBeganOnWidget() const { return pressOnWidget_; }

    // Built-in components register while enabled.
    void registerCamera(Camera* c, bool on);
    void registerCollider(Collider2D* c, bool on);
    void registerCanvas(Canvas* c, bool on);
    void registerRenderer(Component* c, bool on);  // sprite, line and particle renderers
    void registerAudioSource(AudioSource* s, bool on);
    void registerSequencer(Component* c, bool on);
    void markHierarchyDirty() { hierarchyDirty_ = true; }

    // Scheduled operations (Component::Invoke).
    using Scheduled = ScheduledOp;
    void schedule(Scheduled s);
    void cancelScheduled(const Component* owner, const std::string* name);
    bool isScheduled(const Component* owner, const std::string& name) const;

  private:
    friend class GameObject;
    friend class Component;

  public:
    // Puts a staged tree (built by the loader or a clone, not yet in the world) into the world.
    void adopt(std::unique_ptr<GameObject> obj, GameObject* parent);
    void adoptAll(std::vector<std::unique_ptr<GameObject>> trees);  // a scene's roots, all placed first

  private:
    GameObject* place(std::unique_ptr<GameObject> obj, GameObject* parent);
    std::unique_ptr<GameObject> cloneTree(const GameObject& src,
                                          std::unordered_map<const GameObject*, GameObject*>& map);
    void remapClone(const std::unordered_map<const GameObject*, GameObject*>& map);
    void activateTree(GameObject* obj);
    void runAwake(Component* c);
    void destroyNow(GameObject* obj);
    void flushDestroyed();
    void rebuildUpdateList();
    void processInput();
    void routePointer();
    void runScheduled();
    void pollLoads();
    void activateScene(SceneLoad& load);
    void advanceAudio();
    void refreshDrawOrder();
    void collectHierarchy(GameObject* obj, std::vector<GameObject*>& out) const;
    int hierarchyIndex(const GameObject* obj) const;

    EngineConfig cfg_;
    Backend* backend_ = nullptr;
    uint64_t nextId_ = 1;
    std::unordered_map<uint64_t, std::unique_ptr<GameObject>, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       PoolAllocator<std::pair<const uint64_t, std::unique_ptr<GameObject>>>>
        objects_;
    std::vector<GameObject*> roots_;
    // With their life tokens: one may be freed with an ancestor before its own turn comes.
    std::vector<std::pair<GameObject*, LifeToken>> destroyQueue_;
    std::vector<std::pair<Component*, LifeToken>> componentDestroyQueue_;
    // Each component to update with its object: the walk asks for both some steps ahead straight
    // from the list, instead of waiting for the component to come in to learn where its object is.
    struct UpdateEntry {
        Component* component;
        GameObject* object;
    };
    std::vector<UpdateEntry> updateList_;
    // The list a frame's update walk goes over, moved here when the list is rebuilt under it.
    std::vector<UpdateEntry> updateWalked_;
    bool walkingUpdates_ = false;
    bool walkedListMoved_ = false;
    // The members of the update list whose Start has not run, in its order: once a scene has
    // started, a frame does not walk every component to find the ones still to start.
    std::vector<Component*> startList_;
    std::vector<Component*> startSnapshot_;
    uint32_t hierarchyEpoch_ = 1;  // GameObject::hierarchyIndex_ is valid for this walk
    bool hierarchyDirty_ = true;

    Roster<Camera, &Component::rosterSlot_> cameras_;
    Roster<Collider2D, &Component::rosterSlot_> colliders_;
    Roster<Canvas, &Component::rosterSlot_> canvases_;
    Roster<Component, &Component::rosterSlot_> renderers_;
    Roster<AudioSource, &Component::rosterSlot_> audioSources_;
    Roster<Component, &Component::sequencerSlot_> sequencers_;

    // The enabled renderers in drawing order, kept from frame to frame while no renderer joins or
    // leaves and the hierarchy stands.
    struct DrawItem {
        int layer, order, index;
        int kind;  // 0 sprite, 1 line, 2 particles
        Component* renderer;
    };
    std::vector<DrawItem> drawOrder_;
    uint64_t drawOrderChanges_ = ~uint64_t{0};
    uint32_t drawOrderEpoch_ = 0;
    // The sprites of drawOrder_ in hierarchy order, each with its place there and the sorting
    // fields it was put there by. A frame reads the renderers and their objects in this order, near
    // the order they lie in memory, in one pass over this list alone, and writes each command
    // straight into its place in drawing order.
    struct SpriteSlot {
        SpriteRenderer* renderer;
        GameObject* object;  // the renderer's, to ask for ahead without reading the renderer first
        uint32_t place;
        int layer, order;
    };
    std::vector<SpriteSlot> spritesByHierarchy_;
    std::vector<SpriteDraw> drawPrepared_;  // a sprite's drawing per place in drawOrder_
    std::vector<uint8_t> drawShown_;        // whether that sprite is seen by the camera
    size_t drawNonSprites_ = 0;             // line and particle renderers in drawOrder_
    void sortDrawOrder();
    std::list<Scheduled> scheduled_;  // in the order scheduled; a place stays put while it waits

    std::vector<InputEvent> pendingInput_;
    std::vector<InputEvent> frameEvents_;
    GameObject* pressTarget_ = nullptr;
    LifeToken pressLife_;
    Camera* pressCamera_ = nullptr;
    Button* pressButton_ = nullptr;
    ScrollView* pressScroll_ = nullptr;
    Vec2 pressStart_;
    Vec2 lastPointer_;
    bool dragScrolled_ = false;
    bool pressOnWidget_ = false;

    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::string sceneName_;
    std::unique_ptr<Records> records_;
    std::map<std::string, std::unique_ptr<GameObject>> prefabs_;
    std::map<std::string, std::shared_ptr<SceneDocument>> prefabDocs_;
    std::vector<std::string> prefabsBuilding_;  // templates being built, outermost first
    int sceneHandle_ = 0;

    struct Voice {
        uint64_t id;
        const AudioClip* clip;
        double remaining;
        bool loop;
    };
    std::vector<Voice> voices_;
    uint64_t nextVoice_ = 1;
    std::vector<AudioCommand> audioCmds_;

    DrawList drawList_;
    Vec2 screen_{1280, 720};
    Rect safeArea_;
    int offlineOverride_ = -1;
    std::vector<std::string> logLines_;
    std::vector<std::string> openedUrls_;
    int vibrations_ = 0;
    std::vector<int> spawned_;  // helper processes (xdg-open) not yet collected
    void reapChildren();
    FILE* logFile_ = nullptr;
    bool quit_ = false;
    int exitCode_ = 0;
    bool inFrame_ = false;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
    std::unique_ptr<CipherWarmUp> cipherWarmUp_;
    void warmUpCipher();
};

template <class T>
T* Engine::FindObjectOfType() const {
    for (auto* r : roots_) {
        if (auto* t = r->GetComponentInChildren<T>(false)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> out;
    std::vector<GameObject*> all;
    for (auto* r : roots_) collectHierarchy(r, all);
    for (auto* o : all)
        if (o->activeInHierarchy())
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
    return out;
}

// Free helpers for game code.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
void Destroy(GameObject* obj);
void Destroy(Component* c);

}  // namespace eng
