/*
 * Keeps a world of objects alive and advances it one frame at a time. Objects enter through place,
 * which stamps ids and takes ownership, and then activateTree, which brings them to life; they
 * leave through queues that flushDestroyed empties late in the frame. A tick moves the clock,
 * reads input, starts and updates components, steps sequences, runs timers, finishes loads, frees
 * what was destroyed and then draws. Hooks may change the world at nearly every step, so the walks
 * go over copies, moved lists or life tokens. The current engine is a global that the constructor,
 * tick and shutdown set and hand back.
 */
#include "engine/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/components.h"
#include "engine/loader.h"
#include "engine/persist/atomic_file.h"
#include "engine/persist/cipher.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace eng {

namespace {
// Engines nest: each one remembers the engine that was current when it was made and gives the
// place back when it goes.
Engine* g_current = nullptr;
}  // namespace

namespace detail {
// These clocks read 0 when no engine is current, where Engine::current() would throw.
double sequenceGameTime() {
    return g_current ? g_current->time.time : 0;
}
double sequenceRealTime() {
    return g_current ? g_current->time.unscaledTime : 0;
}
uint64_t sequenceFrame() {
    return g_current ? g_current->time.frameCount : 0;
}
}  // namespace detail

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::currentOrNull() {
    return g_current;
}

// The engine makes itself current before anything else, so whatever the rest of the constructor
// calls can already reach it through Engine::current().
Engine::Engine(EngineConfig cfg, Backend* backend) : cfg_(std::move(cfg)), backend_(backend) {
    previous_ = g_current;
    g_current = this;
    trace.attach(&time);
    records_ = std::make_unique<Records>();
    screen_ = backend_ ? backend_->screenSize() : cfg_.screen;
    if (cfg_.seeded)
        random.seed(cfg_.seed);
    else
        random.seed(std::random_device{}());
    if (cfg_.offline) offlineOverride_ = 1;
    if (!cfg_.dataDir.empty()) {
        std::error_code ec;
        // The error code form does not throw for a file system error: a folder that can't be made
        // is logged and the engine carries on without its log file and prefs file.
        std::filesystem::create_directories(cfg_.dataDir, ec);
        if (ec) logError("cannot create the data folder " + cfg_.dataDir + ": " + ec.message());
    }
    if (std::error_code dirEc; !cfg_.dataDir.empty() && std::filesystem::is_directory(cfg_.dataDir, dirEc)) {
        const std::string logPath = cfg_.dataDir + "/hollow-house.log";
        std::string why;
        const int fd = OpenFileForAppend(logPath, &why);
        // After a successful fdopen the stream owns the descriptor, and fclose closes both. When
        // fdopen fails nothing owns it, so it is closed by hand, and an empty reason below then
        // means that the open itself had worked.
        if (fd >= 0 && !(logFile_ = ::fdopen(fd, "a"))) ::close(fd);
        if (!logFile_)
            logError("cannot write the log file " + logPath + ": " + (why.empty() ? "fdopen failed" : why));
        prefs.open(cfg_.dataDir + "/prefs.json");
    }
    if (!cfg_.tracePath.empty() && !trace.open(cfg_.tracePath))
        logError("cannot write the trace file " + cfg_.tracePath);
    if (!cfg_.contentDir.empty() && std::filesystem::is_directory(cfg_.contentDir)) {
        try {
            // The drawings are read on helper threads while the records load, and the cipher is
            // loaded beside them as soon as they run.
            assets.beginLoad(cfg_.contentDir, cfg_.keepDrawings, [this] { warmUpCipher(); });
            warmUpCipher();  // when no drawing helper was started
            try {
                loadRecords(cfg_.contentDir, *records_);
            } catch (...) {
                // The helper threads are finished before the exception leaves. If finishLoad
                // throws as well, its error replaces the one from the records.
                assets.finishLoad();  // a broken drawing is reported first, as it always was
                throw;
            }
            assets.finishLoad();
        } catch (...) {
            // No destructor runs for a constructor that throws: give back the current engine here.
            if (logFile_) std::fclose(logFile_);
            logFile_ = nullptr;
            g_current = previous_;
            throw;
        }
    }
    // Covers an engine that has no content folder to load. After a load this does nothing, since
    // warmUpCipher starts its work once only.
    warmUpCipher();
}

void Engine::warmUpCipher() {
    // Started once the drawings' helper threads are: loading the cipher's library holds the
    // dynamic linker's lock, which starting a thread waits for.
    if (cfg_.warmUpCipher && !cipherWarmUp_) cipherWarmUp_ = std::make_unique<CipherWarmUp>();
}

// The screen size is taken again here because the constructor, having no backend, used the
// configured one. A null backend returns to that configured size.
void Engine::attachBackend(Backend* backend, bool deterministicLoads) {
    backend_ = backend;
    screen_ = backend_ ? backend_->screenSize() : cfg_.screen;
    cfg_.deterministicLoads = deterministicLoads;
}

// The removal hooks run in shutdown while the log is still open, so they can write to it. The
// current engine is handed back only if it is still this one; an engine made later and still
// current keeps its place.
Engine::~Engine() {
    shutdown();
    if (logFile_) std::fclose(logFile_);
    if (g_current == this) g_current = previous_;
}

// ---- objects ----

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject* raw = obj.get();
    adopt(std::move(obj), parent);
    return raw;
}

// The tree is fully placed, with ids, owner and parent set, before activation runs any hook on it.
void Engine::adopt(std::unique_ptr<GameObject> obj, GameObject* parent) {
    GameObject* raw = place(std::move(obj), parent);
    activateTree(raw);
}

void Engine::adoptAll(std::vector<std::unique_ptr<GameObject>> trees) {
    // Every object of a loaded scene exists before the first creation hook runs.
    std::vector<GameObject*> placed;
    placed.reserve(trees.size());
    for (auto& t : trees) placed.push_back(place(std::move(t), nullptr));
    // A hook of an earlier tree may have asked for a later one to be destroyed; that tree is left
    // inactive for flushDestroyed to remove.
    for (GameObject* o : placed)
        if (o->alive() && !o->pendingDestroy_) activateTree(o);
}

// Turns a staged tree into world objects without running creation hooks. The root arrives owned by
// the caller and its descendants owned by its staged_ list; all of them end up owned by objects_.
// Ids must be stamped first because that map is keyed by them. With nextId_ at 1, a root with
// children A and B gets 1, B gets 2 and A gets 3, as the stack pops the last child first.
GameObject* Engine::place(std::unique_ptr<GameObject> obj, GameObject* parent) {
    GameObject* raw = obj.get();
    auto staged = std::move(raw->staged_);
    raw->staged_.clear();
    // Stamp the whole staged tree as ours and in the world.
    std::vector<GameObject*> stack{raw};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->engine_ = this;
        o->id_ = nextId_++;
        o->inWorld_ = true;
        o->sceneHandle_ = sceneHandle_;
        // Starts as inactive whatever it was before, so that activateTree is what switches the
        // tree on.
        o->activeInHierarchy_ = false;
        for (auto* c : o->children_) stack.push_back(c);
    }
    for (auto& st : staged) {
        // The id is read before the move: within one call the pointer could be emptied before
        // st->id_ was evaluated.
        const uint64_t id = st->id_;
        objects_.emplace(id, std::move(st));
    }
    objects_.emplace(raw->id_, std::move(obj));
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(raw);
        // A child placed under an object that survives scene changes has to survive them too.
        if (parent->persistent_) raw->DontDestroyOnLoad();
    } else {
        roots_.push_back(raw);
    }
    hierarchyDirty_ = true;
    return raw;
}

// A root has no parent to ask, so it counts as having an active one.
void Engine::activateTree(GameObject* obj) {
    obj->refreshActive(obj->parent_ ? obj->parent_->activeInHierarchy_ : true, true);
}

// cloneTree fills the map from each original to its copy, and remapClone uses it to turn
// references inside the tree towards the copies. Both finish before adopt, so the copy's first
// hooks already see its own objects and not the template's.
GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    std::unordered_map<const GameObject*, GameObject*> map;
    std::unique_ptr<GameObject> copy = cloneTree(original, map);
    remapClone(map);
    GameObject* raw = copy.get();
    adopt(std::move(copy), parent);
    return raw;
}

// Only marks and queues: the object stays valid for the code now running and is freed by
// flushDestroyed. The mark makes a second request do nothing.
void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    destroyQueue_.emplace_back(obj, obj->lifeToken());
}

// Nothing is marked here, so one component can be queued twice; flushDestroyed looks at the life
// token before it touches each entry.
void Engine::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    componentDestroyQueue_.emplace_back(c, c->lifeToken());
}

// Leading slashes are dropped, so "/Root/Child" looks for a root named "Root" and asks it for
// "Child". Roots may share a name: if the first has no such child, the search goes on to the next.
// An empty path gives null.
GameObject* Engine::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name != first || r->pendingDestroy_) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Lists parents before their children; destroyNow walks the result backwards to free children
// first.
void Engine::collectHierarchy(GameObject* obj, std::vector<GameObject*>& out) const {
    out.push_back(obj);
    for (auto* c : obj->children_) collectHierarchy(c, out);
}

void Engine::destroyNow(GameObject* obj) {
    // Disable hooks first (as a deactivation), then removal hooks, then free the tree.
    obj->pendingDestroy_ = true;
    if (obj->activeInHierarchy_) obj->refreshActive(false, true);
    // Collected after the disable hooks, so that children they added or removed are accounted for.
    std::vector<GameObject*> tree;
    collectHierarchy(obj, tree);
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            // Already being removed, for instance by flushDestroyed when that component's own
            // OnDestroy led here; its hook must not run twice.
            if (c->destroying_) continue;
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            c->StopAllSequences();
            cancelScheduled(c.get(), nullptr);
            registerSequencer(c.get(), false);
        }
    }
    // Done while the parent links still stand, since isDescendantOf needs them.
    if (pressTarget_ && (pressTarget_ == obj || pressTarget_->isDescendantOf(obj))) pressTarget_ = nullptr;
    obj->detachFromParent();
    // Children are freed before their parents. Tokens are marked dead before the memory goes, so
    // queued entries can tell, and children_ is emptied because its pointers are already stale by
    // then.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        o->markDead();
        for (auto& c : o->components_) c->markDead();
        o->children_.clear();
        objects_.erase(o->id_);
    }
    hierarchyDirty_ = true;
}

// Hooks may destroy more things while this runs, so each queue is moved aside before it is walked
// and the loop repeats until both stay empty. Components go before objects in each pass.
void Engine::flushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& [c, life] : comps) {
            if (!*life || c->destroying_) continue;
            GameObject* o = c->owner_;
            // The flag is cleared before the hook is called, and a component that was never
            // enabled gets no OnDisable.
            if (c->enabledHookDone_) {
                c->enabledHookDone_ = false;
                c->OnDisable();
                c->RunDisableReleases();
            }
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            c->StopAllSequences();
            cancelScheduled(c, nullptr);
            registerSequencer(c, false);
            auto& list = o->components_;
            // Looked up only now, because the hooks above may have changed the list. Erasing the
            // entry frees the component.
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
            hierarchyDirty_ = true;
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [o, life] : objs) {
            // A descendant of an object already freed in this pass is gone with it (and its place
            // may hold a new object by now: only the token can tell).
            if (*life) destroyNow(o);
        }
    }
}

// ---- the frame ----

void Engine::rebuildUpdateList() {
    // The frame walks the list itself: rebuilt under that walk (a hook drawing a frame of its
    // own), the walked list moves aside whole first, and the walk goes on over it.
    if (walkingUpdates_ && !walkedListMoved_) {
        // Swapping vectors moves their buffers without copying, so the raw pointer tick holds into
        // the walked list stays good. The flag stops a second rebuild under the same walk from
        // swapping that list back and clearing it.
        std::swap(updateList_, updateWalked_);
        walkedListMoved_ = true;
    }
    updateList_.clear();
    startList_.clear();
    // A new epoch makes every stored hierarchyIndex_ stale at once, with no need to visit the
    // objects.
    ++hierarchyEpoch_;
    int index = 0;
    std::vector<GameObject*> stack;
    // Pushed in reverse so that they pop in order, parents before children. Roots A (with child
    // A1) and B are numbered A 0, A1 1, B 2.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, since its children are never pushed.
        if (!o->activeInHierarchy_) continue;
        o->hierarchyIndex_ = index++;
        o->hierarchyEpoch_ = hierarchyEpoch_;
        for (auto& c : o->components_)
            if (c->frameHooks_) {
                updateList_.push_back({c.get(), o});
                if (!c->started_) startList_.push_back(c.get());
            }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    hierarchyDirty_ = false;
}

// An object the last rebuild did not reach, such as an inactive one, reads as 0.
int Engine::hierarchyIndex(const GameObject* obj) const {
    return obj->hierarchyEpoch_ == hierarchyEpoch_ ? obj->hierarchyIndex_ : 0;
}

// The order of the steps matters: Start comes before the first Update, timers and loads see this
// frame's updates, and destroyed objects are gone before the draw list is built.
void Engine::tick() {
    Engine* prev = g_current;
    g_current = this;
    inFrame_ = true;

    // Without a backend each frame lasts exactly 1/60 s, whatever the real time taken.
    const double dt = backend_ ? backend_->frameDelta(time.targetFrameRate) : 1.0 / 60.0;
    time.unscaledDeltaTime = static_cast<float>(dt);
    time.unscaledTime += dt;
    // The cap comes before the scale, and only game time has either. With a maximum of 0.1 and a
    // scale of 2, a 0.5 s stall adds 0.2 to time and 0.5 to unscaledTime.
    time.deltaTime = static_cast<float>(std::min<double>(dt, time.maximumDeltaTime)) * time.timeScale;
    time.time += time.deltaTime;
    ++time.frameCount;

    processInput();

    if (hierarchyDirty_) rebuildUpdateList();
    // The components to update are the ones listed now, whatever the Start hooks and the pointer's
    // handlers add or remove; the list is walked in place, without a copy of its own.
    struct Walk {
        Engine& e;
        bool walking, moved;
        explicit Walk(Engine& engine)
            : e(engine), walking(engine.walkingUpdates_), moved(engine.walkedListMoved_) {
            e.walkingUpdates_ = true;
            e.walkedListMoved_ = false;
        }
        ~Walk() {
            e.walkingUpdates_ = walking;
            e.walkedListMoved_ = moved;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    } walk(*this);
    // Pointer and count are taken before any Start hook runs, which fixes the set of components
    // for this frame even if updateList_ is rebuilt.
    const UpdateEntry* const updates = updateList_.data();
    const size_t updateCount = updateList_.size();
    if (!startList_.empty()) {
        // Start hooks may change the hierarchy (and so the lists): walk a copy.
        startSnapshot_ = startList_;
        for (Component* c : startSnapshot_) {
            if (!c->started_ && c->alive() && c->isActiveAndEnabled()) {
                // Set before the call, so a frame drawn from inside Start does not start the
                // component again.
                c->started_ = true;
                c->Start();
            }
        }
        // Works on the list as it is now, which a hook may have rebuilt. Components that were
        // disabled stay listed and are tried again next frame.
        std::erase_if(startList_, [](const Component* c) { return c->started_; });
    }
    routePointer();
    {
        // A large scene's components and objects are far past the caches by the next frame: each
        // one and its object are asked for a few components ahead (the list holds both), so the
        // walk does not wait on memory at every step.
        for (size_t i = 0; i < updateCount; ++i) {
            // Keeps the look-ahead inside the list: of 100 components, the last request is made at
            // index 51, for entry 99. The second argument below asks for the object with a write
            // in mind.
            if (i + 48 < updateCount) {
                __builtin_prefetch(updates[i + 48].component);
                __builtin_prefetch(updates[i + 48].object, 1);
            }
            Component* c = updates[i].component;
            // A component added during this frame is not in this list, and one listed but not yet
            // started has to wait for its Start.
            if (c->started_ && c->alive() && c->isActiveAndEnabled()) c->Update();
        }
    }
    {
        // Steps may start and stop sequences anywhere: walk a copy.
        const std::vector<Component*> seqs = sequencers_.snapshot();
        for (Component* c : seqs) {
            if (!c->alive() || c->destroying_ || !c->sequenceSet()) continue;
            c->sequenceSet()->stepAll();
        }
        // Components with no sequences left drop out, so later frames need not visit them. This
        // waits until all have stepped, because one component's step may start a sequence on
        // another.
        for (Component* c : seqs)
            if (sequencers_.contains(c) &&
                (!c->alive() || !c->sequenceSet() || c->sequenceSet()->size() == 0))
                sequencers_.remove(c);
    }
    runScheduled();
    pollLoads();
    flushDestroyed();
    advanceAudio();
    buildDrawList(drawList_);
    if (backend_) backend_->present(drawList_);
    if (!spawned_.empty()) reapChildren();

    inFrame_ = false;
    // With no engine current before the frame, this one stays current after it.
    g_current = prev ? prev : this;
}

// Quit is checked between frames, so a frame that asks for it still runs to its end.
void Engine::run(uint64_t maxFrames) {
    uint64_t frames = 0;
    while (!quit_ && (maxFrames == 0 || frames < maxFrames)) {
        tick();
        ++frames;
    }
}

void Engine::requestQuit(int code) {
    // The first request wins: later ones change neither the exit code nor the trace.
    if (!quit_) {
        quit_ = true;
        exitCode_ = code;
        trace.emit("quit", {{"status", static_cast<int64_t>(code)}});
    }
}

void Engine::shutdown() {
    if (shutDown_) return;
    // Set before any hook runs, so a hook that calls shutdown returns at once.
    shutDown_ = true;
    Engine* prev = g_current;
    g_current = this;
    flushDestroyed();
    // Everything goes, survivors included, with their hooks.
    while (!roots_.empty()) destroyNow(roots_.back());
    // Handles whatever the hooks above queued. The prefs are saved after this, so values set by
    // removal hooks are kept.
    flushDestroyed();
    prefabs_.clear();
    prefs.Save();
    if (backend_) backend_->audio(audioCmds_);
    g_current = prev;
}

void Engine::closeFiles() {
    if (logFile_) std::fclose(logFile_);
    // Cleared so that the destructor does not close the stream a second time.
    logFile_ = nullptr;
    trace.close();
}

// The components are collected before any is told, because a hook may change the hierarchy. When
// pausing, the prefs are saved last, to include what the hooks stored.
void Engine::pause(bool paused) {
    std::vector<Component*> comps;
    for (auto* r : std::vector<GameObject*>(roots_)) {
        std::vector<GameObject*> tree;
        collectHierarchy(r, tree);
        for (auto* o : tree)
            if (o->activeInHierarchy_)
                for (auto& c : o->components_)
                    if (c->isActiveAndEnabled()) comps.push_back(c.get());
    }
    for (Component* c : comps)
        if (c->alive()) c->OnAppPause(paused);
    if (paused) prefs.Save();
}

void Engine::processInput() {
    frameEvents_.clear();
    if (backend_) backend_->pollEvents(frameEvents_);
    frameEvents_.insert(frameEvents_.end(), pendingInput_.begin(), pendingInput_.end());
    // Emptied before the events are handled, so input injected by a pause hook waits for the next
    // frame.
    pendingInput_.clear();
    // Down and up flags last one frame, while the held flags carry over. A press and release in
    // the same frame leave both pointerDown and pointerUp true and pointerHeld false; a second
    // press while held raises nothing.
    input.pointerDown = input.pointerUp = input.backDown = input.backUp = false;
    for (const InputEvent& e : frameEvents_) {
        switch (e.kind) {
            case InputEvent::PointerDown:
                input.pointerPosition = e.pos;
                if (!input.pointerHeld) input.pointerDown = true;
                input.pointerHeld = true;
                break;
            case InputEvent::PointerMove:
                input.pointerPosition = e.pos;
                break;
            case InputEvent::PointerUp:
                input.pointerPosition = e.pos;
                if (input.pointerHeld) input.pointerUp = true;
                input.pointerHeld = false;
                break;
            case InputEvent::BackDown:
                if (!input.backHeld) input.backDown = true;
                input.backHeld = true;
                break;
            case InputEvent::BackUp:
                if (input.backHeld) input.backUp = true;
                input.backHeld = false;
                break;
            case InputEvent::Quit:
                requestQuit(0);
                break;
            case InputEvent::Pause:
                pause(true);
                break;
            case InputEvent::Resume:
                pause(false);
                break;
        }
    }
}

// ---- scheduled operations ----

void Engine::schedule(Scheduled s) {
    Component* owner = s.owner;
    scheduled_.push_back(std::move(s));
    // The owner keeps a pointer into scheduled_, which works because list elements never move.
    if (owner) owner->extras().invokes.push_back(&scheduled_.back());
}

// A null name cancels everything the owner scheduled. Entries are only marked, so this can be
// called from inside a running operation; runScheduled erases them.
void Engine::cancelScheduled(const Component* owner, const std::string* name) {
    if (!owner || !owner->extras_) return;
    for (Scheduled* s : owner->extras_->invokes)
        if (!name || s->name == *name) s->cancelled = true;
}

bool Engine::isScheduled(const Component* owner, const std::string& name) const {
    if (!owner || !owner->extras_) return false;
    for (const Scheduled* s : owner->extras_->invokes)
        if (s->name == name && !s->cancelled && *s->life) return true;
    return false;
}

void Engine::runScheduled() {
    if (scheduled_.empty()) return;
    // Operations scheduled while these run wait for a later frame: the walk ends at the one that
    // was last when it began.
    const auto last = std::prev(scheduled_.end());
    for (auto it = scheduled_.begin();; ++it) {
        Scheduled& s = *it;
        if (s.cancelled || !*s.life) {
            s.cancelled = true;
        } else if (time.time + 1e-9 >= s.at) {
            if (s.repeat > 0) {
                s.at += s.repeat;
                // Missed repeats are dropped, not run in a burst. Due at 1.0 with a repeat of 0.1
                // and the time at 1.35, the next would be 1.1, already past, so it becomes 1.45.
                if (s.at <= time.time) s.at = time.time + s.repeat;
            } else {
                // Marked before the call, so isScheduled is already false inside it and the
                // function can schedule itself anew.
                s.cancelled = true;
            }
            auto fn = s.fn;  // the call may add to the queue
            if (fn) fn();
        }
        if (it == last) break;
    }
    // Erasing waits for a second pass, so that the first can rely on its last element still being
    // there.
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (!it->cancelled && *it->life) {
            ++it;
            continue;
        }
        // A living owner lets go of it; a removed one took its list with it.
        if (*it->life && it->owner && it->owner->extras_) std::erase(it->owner->extras_->invokes, &*it);
        it = scheduled_.erase(it);
    }
}

// ---- registration of built-ins ----

void Engine::registerCamera(Camera* c, bool on) {
    cameras_.set(c, on);
}
void Engine::registerCollider(Collider2D* c, bool on) {
    colliders_.set(c, on);
}
void Engine::registerCanvas(Canvas* c, bool on) {
    canvases_.set(c, on);
}
void Engine::registerRenderer(Component* c, bool on) {
    renderers_.set(c, on);
}
void Engine::registerAudioSource(AudioSource* s, bool on) {
    audioSources_.set(s, on);
}
void Engine::registerSequencer(Component* c, bool on) {
    sequencers_.set(c, on);
}

// ---- free helpers ----

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    return Engine::current().Instantiate(original, parent);
}
void Destroy(GameObject* obj) {
    if (obj) obj->engine().Destroy(obj);
}
void Destroy(Component* c) {
    if (c && c->gameObject()) c->gameObject()->engine().Destroy(c);
}

}  // namespace eng
