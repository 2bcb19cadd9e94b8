// Scene loading in the background with held activation, prefabs, and cloning.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"

namespace eng {

// State shared by one background read and the main loop. The worker fills doc or error and then
// sets finished, and the main loop looks at those two only after joining the thread, so they need
// no lock. LoadScene also makes a job with no thread in it, just to carry a startFrame.
struct LoadJob {
    std::thread worker;
    std::shared_ptr<SceneDocument> doc;
    std::string error;
    std::atomic<bool> finished{false};
    uint64_t startFrame = 0;
    ~LoadJob() {
        // Destroying a std::thread that is still joinable ends the program, so the job waits for
        // its worker here. Dropping the last reference to an unfinished load can therefore block
        // until the file is parsed.
        if (worker.joinable()) worker.join();
    }
};

// Moves in steps: 0 while the file is read, 0.9 once pollLoads has taken over the document, and 1
// after activation. A load held back by allowSceneActivation stays at 0.9.
float SceneLoad::progress() const {
    if (done_) return 1.0f;
    return parsed_ ? 0.9f : 0.0f;
}

std::string Engine::scenePath(const std::string& name) const {
    return cfg_.contentDir + "/scenes/" + name + ".json";
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    auto job = std::make_shared<LoadJob>();
    job->startFrame = time.frameCount;
    const std::string file = scenePath(name);
    const std::string display = "content/scenes/" + name + ".json";
    // The worker gets a plain pointer because a shared one could make it the last owner, and the
    // destructor would then have the thread join itself. The pointer stays valid because the
    // destructor waits for the worker.
    LoadJob* raw = job.get();
    // Reading and parsing run off the main loop; building the objects waits for activation.
    job->worker = std::thread([raw, file, display] {
        try {
            raw->doc = SceneDocument::read(file, display);
        } catch (const std::exception& e) {
            // An exception leaving a thread function ends the program, so the message is kept as
            // text and pollLoads throws it again on the main loop.
            raw->error = e.what();
        }
        // Must stay the last write: whoever sees true may rely on doc and error being complete.
        raw->finished = true;
    });
    load->job_ = job;
    loads_.push_back(load);
    return load;
}

// Reads the file on the calling thread. Outside a frame the scene is swapped before this returns;
// inside one it is only queued, so the objects whose code is running are not destroyed under it.
void Engine::LoadScene(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    try {
        load->doc_ = SceneDocument::read(scenePath(name), "content/scenes/" + name + ".json",
                                         SceneDocument::Use::BuildNow);
    } catch (const ContentError& e) {
        throw FatalContentError{e.what()};
    }
    load->parsed_ = true;
    if (inFrame_) {
        auto job = std::make_shared<LoadJob>();
        job->finished = true;
        // pollLoads wants frameCount greater than startFrame. Called in frame 12 this stores 11,
        // so a poll in frame 12 accepts it, while LoadSceneAsync stores 12 and has to wait for
        // frame 13.
        job->startFrame = time.frameCount - 1;  // due in this very frame
        load->job_ = job;
        loads_.push_back(load);
        return;
    }
    activateScene(*load);
}

void Engine::pollLoads() {
    for (size_t i = 0; i < loads_.size();) {
        SceneLoad& l = *loads_[i];
        if (!l.parsed_) {
            LoadJob& job = *l.job_;
            // With deterministicLoads the unfinished job is not skipped: the join below blocks
            // until it is parsed, so the frame of activation does not depend on disk or thread
            // speed.
            if (!job.finished && !cfg_.deterministicLoads) {
                ++i;
                continue;
            }
            if (job.worker.joinable()) job.worker.join();
            if (!job.error.empty()) {
                l.error_ = job.error;
                logError(job.error);
                throw FatalContentError{job.error};
            }
            l.doc_ = std::move(job.doc);
            l.parsed_ = true;
        }
        // Never in the frame the load began, and only once allowed.
        if (l.allowSceneActivation && time.frameCount > l.job_->startFrame) {
            // Erasing drops the list's reference, so this copy keeps the load alive through
            // activation. The entry leaves the list first, so a failed activation is not tried
            // again by a later poll.
            auto keep = loads_[i];
            loads_.erase(loads_.begin() + static_cast<long>(i));
            activateScene(*keep);
            // The erase moved the next load into index i, so i must not advance.
            continue;
        }
        ++i;
    }
}

void Engine::activateScene(SceneLoad& load) {
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        // The new objects are built before the old ones are touched, so bad content throws while
        // the old scene is still whole.
        roots = buildScene(*this, *load.doc_);
    } catch (const ContentError& e) {
        load.error_ = e.what();
        throw FatalContentError{e.what()};
    }
    // The old scene goes first (survivors stay), then the new one is created.
    std::vector<GameObject*> old;
    for (auto* r : roots_)
        if (!r->persistent_) old.push_back(r);
    for (auto* r : old) {
        auto it = objects_.find(r->id_);
        if (it != objects_.end() && it->second.get() == r) destroyNow(r);
    }
    // Handle and name change before the new roots are adopted, so code reached from adoptAll
    // already sees the new scene.
    ++sceneHandle_;
    sceneName_ = load.name_;
    adoptAll(std::move(roots));
    if (backend_ && backend_->preparesPictures()) backend_->prepare(spriteUses());
    load.done_ = true;
    // Emitted last, once the scene is in place; an input script can wait for it with "until scene
    // name=Menu".
    trace.emit("scene", {{"name", load.name_}});
}

namespace {

// Checks the name part by part between slashes. "room/Drawer" gives "room" and "Drawer" and
// passes; "../x" fails on the leading dot, and "/x", "room//x" and "room/" fail on an empty part.
bool validPrefabName(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = name.find('/', start);
        const std::string part =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part[0] == '.') return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

// Null means there is no prefab by that name, while a file that exists but cannot be read throws
// ContentError. Only successes are cached, so a missing name is looked up again on the next call.
std::shared_ptr<SceneDocument> Engine::prefabDocument(const std::string& name) {
    auto it = prefabDocs_.find(name);
    if (it != prefabDocs_.end()) return it->second;
    // A prefab is named, not a path: folders below content/prefabs ("room/Drawer"), nothing outside.
    if (!validPrefabName(name)) return nullptr;
    const std::string file = cfg_.contentDir + "/prefabs/" + name + ".json";
    std::shared_ptr<SceneDocument> doc;
    try {
        doc = SceneDocument::read(file, "content/prefabs/" + name + ".json");
    } catch (const ContentError&) {
        // Whether the file is there is asked only when it could not be read: no prefab by that name.
        if (!std::filesystem::exists(file)) return nullptr;
        throw;
    }
    prefabDocs_[name] = doc;  // content does not change during a run: parse each prefab once
    return doc;
}

// Builds the template on first use and keeps it in prefabs_, which owns it; callers get a borrowed
// pointer, or null for an unknown name.
GameObject* Engine::prefab(const std::string& name) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second.get();
    auto doc = prefabDocument(name);
    if (!doc) return nullptr;
    // A template whose fields name itself, directly or through others ("prefab:B" in A, "prefab:A"
    // in B), would be built for ever.
    if (std::find(prefabsBuilding_.begin(), prefabsBuilding_.end(), name) != prefabsBuilding_.end()) {
        // The chain starts at the first entry for this name, not at the outermost build. With X, A
        // and B being built and A asked for again, the message reads "A -> B -> A".
        std::string chain;
        for (auto at = std::find(prefabsBuilding_.begin(), prefabsBuilding_.end(), name);
             at != prefabsBuilding_.end(); ++at)
            chain += *at + " -> ";
        throw ContentError("content/prefabs/" + name +
                           ".json: the prefab refers to itself through its fields (" + chain + name + ")");
    }
    prefabsBuilding_.push_back(name);
    std::unique_ptr<GameObject> root;
    try {
        root = buildPrefab(*this, *doc);
    } catch (...) {
        // The name must also come off when the build fails, or a later request for this prefab
        // would be reported as a cycle.
        prefabsBuilding_.pop_back();
        throw;
    }
    prefabsBuilding_.pop_back();
    GameObject* raw = root.get();
    prefabs_[name] = std::move(root);
    return raw;
}

// Copies the object, its components and its children, and notes each source and copy in map.
// Copied reference fields still point at the originals until remapClone has run over the finished
// map.
std::unique_ptr<GameObject> Engine::cloneTree(const GameObject& src,
                                              std::unordered_map<const GameObject*, GameObject*>& map) {
    auto dst = std::make_unique<GameObject>(src.name);
    dst->engine_ = this;
    dst->tr_ = src.tr_;
    dst->activeSelf_ = src.activeSelf_;
    map[&src] = dst.get();
    for (auto& c : src.components_) {
        if (c->destroying_) continue;
        const ClassInfo* info = Registry::get().byType(classOf(*c));
        if (!info) {
            logError("Instantiate: a component of " + src.name +
                     " has no registered class and is not copied");
            continue;
        }
        std::unique_ptr<Component> copy = info->create();
        copy->enabled_ = c->enabled_;
        // The same accessor is applied to both components, so each registered field is copied by
        // its own type; members that are not registered keep what create() gave them.
        for (const FieldInfo& f : info->fields) f.type->copy(f.access(c.get()), f.access(copy.get()));
        dst->attach(std::move(copy));
    }
    for (GameObject* child : src.children_) {
        if (child->pendingDestroy_) continue;
        dst->stageChild(cloneTree(*child, map));
    }
    return dst;
}

namespace {
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

// Redirects references that point into the copied tree and leaves the others alone. If a door
// refers to its own handle, the copy gets the copied handle; a reference to a lamp elsewhere still
// means that lamp.
void remapValue(const TypeDesc& t, void* field, const CloneMap& map) {
    switch (t.kind) {
        case TypeDesc::ObjectRef:
        case TypeDesc::ComponentRef: {
            GameObject* target = t.refObject(field);
            auto it = target ? map.find(target) : map.end();
            if (it != map.end()) t.setRef(field, it->second);
            return;
        }
        case TypeDesc::Vector: {
            const TypeDesc& et = *t.element();
            for (size_t i = 0, n = t.size(field); i < n; ++i) remapValue(et, t.at(field, i), map);
            return;
        }
        case TypeDesc::Record: {
            const RecordInfo* ri = t.record ? t.record() : nullptr;
            if (ri)
                for (const FieldInfo& f : ri->fields) remapValue(*f.type, f.access(field), map);
            return;
        }
        case TypeDesc::Calls: {
            for (Call& c : *static_cast<std::vector<Call>*>(field)) {
                if (Component* tc = c.target.get()) {
                    auto it = map.find(tc->gameObject());
                    if (it != map.end()) {
                        for (auto& k : it->second->components())
                            if (classOf(*k) == classOf(*tc)) {
                                c.target = k.get();
                                break;
                            }
                    }
                }
                // The argument is a variant, so get_if gives null when it holds some other type.
                // An object outside the tree is not in the map and stays as it is.
                if (auto* go = std::get_if<GameObject*>(&c.arg)) {
                    auto it = map.find(*go);
                    if (it != map.end()) c.arg = it->second;
                }
            }
            return;
        }
        default:
            return;
    }
}
}  // namespace

// Needs the map of the whole tree, because a field may point to an object that is cloned later,
// such as a parent's reference to its last child.
void Engine::remapClone(const CloneMap& map) {
    for (auto& [from, to] : map) {
        for (auto& c : to->components_) {
            const ClassInfo* info = Registry::get().byType(classOf(*c));
            if (!info) continue;
            for (const FieldInfo& f : info->fields) remapValue(*f.type, f.access(c.get()), map);
        }
    }
}

}  // namespace eng
