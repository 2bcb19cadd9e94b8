#include "engine/loader.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/checks.h"
#include "engine/content_file.h"
#include "engine/content_json.h"
#include "engine/engine.h"
#include "engine/registry.h"

namespace eng {

using json = DocJson;
namespace fs = std::filesystem;

// clang-tidy takes the members' implicit moves for throwing; nlohmann::json moves without throwing.
struct SceneDocument::Impl {  // NOLINT(bugprone-exception-escape)
    // A file of a few kilobytes, as every room is, is a few thousand pieces, which the heap takes
    // back as fast and whose room it hands straight out again; a file as large as a big scene is
    // made in an arena.
    static constexpr size_t kArenaFrom = size_t{256} << 10;
    explicit Impl(size_t textSize) {
        if (textSize >= kArenaFrom) arena = std::make_unique<DocArena>(2 * textSize);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {  // NOLINT(bugprone-exception-escape): an empty value is made without throwing
        if (arena && arena->freesTrees()) {
            // The trees are all the arena's, but for the strings it frees itself: each tree is
            // left unwalked, its place reused for an empty value.
            new (&main.root) json();
            for (Part& part : parts) new (&part.root) json();
            return;
        }
        const DocArena::Scope scope(arena.get());
        main.root = nullptr;
        parts.clear();
    }
    std::unique_ptr<DocArena> arena;  // first: it outlives the trees made from it
    // A file's tree. A large one read to be built straight away has the items of its "objects" left
    // in its text, to be read one at a time as each is built (parseContentJsonDeferring).
    struct File {  // NOLINT(bugprone-exception-escape): as above
        json root;
        std::string text;
        std::vector<std::string_view> objects;
    };
    File main;
    // A scene made of several files: the parts in their declared order, after the main file's own
    // objects.
    struct Part : File {  // NOLINT(bugprone-exception-escape): as above
        std::string displayName;
    };
    std::vector<Part> parts;

    // Reads `text` into `f`, in the arena if there is one.
    void parse(File& f, std::string text, const std::string& displayName, Use use) {
        f.text = std::move(text);
        const DocArena::Scope scope(arena.get());
        // The views into a text of this size stay where they are when the file moves.
        if (use == Use::BuildNow && f.text.size() >= kArenaFrom)
            f.root = parseContentJsonDeferring(f.text, displayName, "objects", f.objects);
        else
            f.root = parseContentJson<json>(f.text, displayName);
        if (f.objects.empty()) std::string().swap(f.text);
    }
};

// Defined here because Impl is complete only in this file, and unique_ptr cannot delete an
// incomplete type.
SceneDocument::~SceneDocument() = default;

namespace {

// A part is a file name in the scene's own folder, never a path out of it.
bool plainPartName(const std::string& n) {
    // "room_1" passes; "", "..", ".hidden" and "a/b" do not. The backslash is refused on every
    // platform, so a scene means the same everywhere.
    return !n.empty() && n[0] != '.' && n.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::shared_ptr<SceneDocument> SceneDocument::read(const std::string& file, const std::string& displayName,
                                                   Use use) {
    auto doc = std::make_shared<SceneDocument>();
    doc->name_ = displayName;
    std::string text = readContentFile(file, displayName);
    doc->impl_ = std::make_unique<Impl>(text.size());
    doc->impl_->parse(doc->impl_->main, std::move(text), displayName, use);
    const json& root = doc->impl_->main.root;
    if (!root.is_object() || !root.contains("parts")) return doc;

    // "parts": ["room_1", ...] reads SCENE/room_1.json next to SCENE.json, in this order.
    const json& parts = root["parts"];
    auto fail = [&](const std::string& jpath, const std::string& msg) {
        throw ContentError(displayName + ": " + jpath + ": " + msg);
    };
    if (!parts.is_array()) fail("/parts", "expected a list of part names");
    const fs::path dir = fs::path(file).replace_extension("");
    const std::string displayDir = fs::path(displayName).replace_extension("").generic_string();
    std::set<std::string> listed;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string jp = "/parts/" + std::to_string(i);
        if (!parts[i].is_string()) fail(jp, "expected a part name");
        const std::string name = parts[i].get<std::string>();
        if (!plainPartName(name))
            fail(jp, "a part is a file name in " + displayDir + "/, not a path: '" + name + "'");
        if (!listed.insert(name).second) fail(jp, "part '" + name + "' is listed twice");
        const std::string partDisplay = displayDir + "/" + name + ".json";
        if (!fs::is_regular_file(dir / (name + ".json"))) fail(jp, "no part file " + partDisplay);
        std::string partText = readContentFile((dir / (name + ".json")).string(), partDisplay);
        Impl::Part& part = doc->impl_->parts.emplace_back();
        part.displayName = partDisplay;
        doc->impl_->parse(part, std::move(partText), partDisplay, use);
    }
    // A file left out of the list would be silently missing from the game.
    std::error_code ec;
    std::vector<std::string> strays;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json" && !listed.count(e.path().stem().string()))
            strays.push_back(e.path().filename().string());
    std::sort(strays.begin(), strays.end());
    if (!strays.empty()) fail("/parts", "the file " + displayDir + "/" + strays[0] + " is not listed");
    return doc;
}

// A record of another type under the same name counts as not found, since the caller casts the
// pointer to the type it asked for. The record stays owned by this table.
const void* Records::find(const std::string& name, std::type_index type) const {
    auto it = byName.find(name);
    if (it == byName.end() || it->second.type != type) return nullptr;
    return it->second.value.get();
}

namespace {

const char* jsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Where each component of a scene was written: the file and the JSON path, for the checks'
// messages. A component a prefab gave an instance is named the way the instance would change it
// (".../edit/Open/set/SpriteRenderer[1]").
// Noted as the scene is built, a later note of a component replacing an earlier one, and looked
// up only for a check's message: the notes are a plain list, and the index to look them up is
// made the first time a message needs one. A scene of many thousand components neither hashes
// nor copies a file name per component, and its paths are written one after another into one
// text, not each into a string of its own on the heap.
class Origins {
  public:
    void note(const Component* c, const std::string& file, std::string_view path) {
        notes_.push_back({c, fileIndex(file), paths_.size(), path.size()});
        paths_.append(path);
        indexed_ = false;
    }
    // The components of a prefab instance's tree (at `jpath` of `file`), each named the way the
    // instance would change it. The name is written out only when a message asks for it (labelOf):
    // the objects' names and classes do not change once built, and the index among components of
    // its class is taken now.
    void noteInstance(const GameObject& root, const std::string& file, std::string jpath) {
        const uint32_t f = fileIndex(file);
        instances_.push_back(std::move(jpath));
        noteTree(root, root, f, static_cast<uint32_t>(instances_.size() - 1));
        indexed_ = false;
    }
    // The file and the path last noted for c; false if it has none.
    bool find(const Component* c, std::string& file, std::string& path) const {
        if (!indexed_) {
            byComponent_.resize(notes_.size());
            for (size_t i = 0; i < notes_.size(); ++i) byComponent_[i] = static_cast<uint32_t>(i);
            std::stable_sort(byComponent_.begin(), byComponent_.end(), [this](uint32_t a, uint32_t b) {
                return std::less<const Component*>{}(notes_[a].component, notes_[b].component);
            });
            indexed_ = true;
        }
        const auto after = std::upper_bound(byComponent_.begin(), byComponent_.end(), c,
                                            [this](const Component* k, uint32_t i) {
                                                return std::less<const Component*>{}(k, notes_[i].component);
                                            });
        if (after == byComponent_.begin() || notes_[*std::prev(after)].component != c) return false;
        const Note& n = notes_[*std::prev(after)];
        file = files_[n.file];
        path = n.object ? labelOf(n) : paths_.substr(n.pathAt, n.pathSize);
        return true;
    }

  private:
    struct Note {
        const Component* component;
        uint32_t file;            // in files_
        size_t pathAt, pathSize;  // in paths_
        // A component of a prefab instance (noteInstance): its object, the instance's root, the
        // instance's path in instances_, and its index among components of its class (-1 alone).
        const GameObject* object = nullptr;
        const GameObject* root = nullptr;
        uint32_t instance = 0;
        int index = -1;
    };

    uint32_t fileIndex(const std::string& file) {
        if (files_.empty() || files_[fileNow_] != file) {
            const auto it = std::find(files_.begin(), files_.end(), file);
            fileNow_ = static_cast<uint32_t>(it - files_.begin());
            if (it == files_.end()) files_.push_back(file);
        }
        return fileNow_;
    }

    void noteTree(const GameObject& o, const GameObject& root, uint32_t file, uint32_t instance) {
        const auto& cs = o.components();
        for (size_t i = 0; i < cs.size(); ++i) {
            const std::type_index type = classOf(*cs[i]);
            int same = 0, before = 0;
            for (size_t k = 0; k < cs.size(); ++k)
                if (classOf(*cs[k]) == type) {
                    ++same;
                    if (k < i) ++before;
                }
            notes_.push_back({cs[i].get(), file, 0, 0, &o, &root, instance, same > 1 ? before : -1});
        }
        for (const GameObject* child : o.children()) noteTree(*child, root, file, instance);
    }

    // ".../edit/Open/set/SpriteRenderer[1]": the instance's path, the object's path below the
    // instance's root (none for the root itself) and the component's class.
    std::string labelOf(const Note& n) const {
        std::string rel;
        for (const GameObject* o = n.object; o && o != n.root; o = o->parent())
            rel = rel.empty() ? o->name : o->name + "/" + rel;
        std::string key = classNameOf(*n.component);
        if (n.index >= 0) key += "[" + std::to_string(n.index) + "]";
        return instances_[n.instance] + (rel.empty() ? "" : "/edit/" + rel) + "/set/" + key;
    }

    std::vector<std::string> files_;
    std::vector<std::string> instances_;
    std::string paths_;  // the notes' paths, one after another
    uint32_t fileNow_ = 0;
    std::deque<Note> notes_;                     // a scene's thousands of notes are never moved as it grows
    // Mutable together with indexed_, so that a const find() can build the index on first use;
    // note() marks it stale.
    mutable std::vector<uint32_t> byComponent_;  // notes_ by component, then in the order noted
    mutable bool indexed_ = false;
};

// The JSON path of a field, written out only when something needs it (a message, a reference
// resolved later, a value nested inside): most fields read fine and never do.
class FieldPath {
  public:
    FieldPath(const std::string& base, std::string_view key) : base_(base), key_(key) {}
    FieldPath(const std::string& base, size_t index) : base_(base), index_(index) {}
    FieldPath(const FieldPath&) = delete;
    FieldPath& operator=(const FieldPath&) = delete;
    const std::string& str() const {
        if (!written_) {
            text_ = base_ + "/" + (index_ == kNoIndex ? std::string(key_) : std::to_string(index_));
            written_ = true;
        }
        return text_;
    }

  private:
    static constexpr size_t kNoIndex = ~size_t{0};
    const std::string& base_;
    std::string_view key_;
    size_t index_ = kNoIndex;
    mutable std::string text_;
    mutable bool written_ = false;
};

class Builder {
  public:
    Builder(Engine& e, std::string file) : eng_(e), file_(std::move(file)) {}
    // The file that the objects built next come from (a scene of several files).
    void setFile(std::string file) { file_ = std::move(file); }
    // Null, the default, means no notes are taken; templates are built that way.
    void setOrigins(Origins* origins) { origins_ = origins; }

    [[noreturn]] void fail(const std::string& jpath, const std::string& msg) const {
        throw ContentError(file_ + ": " + (jpath.empty() ? "/" : jpath) + ": " + msg);
    }
    [[noreturn]] void fail(const FieldPath& jpath, const std::string& msg) const { fail(jpath.str(), msg); }

    std::unique_ptr<GameObject> buildObject(const json& j, const std::string& jpath, GameObject* docRoot) {
        if (!j.is_object()) fail(jpath, std::string("expected an object, got ") + jsonKind(j));
        // Every level is a frame of this recursion, and of the engine's walks over the tree later.
        if (depth_ >= kMaxObjectDepth)
            fail(jpath, "objects nest more than " + std::to_string(kMaxObjectDepth) +
                            " levels deep (prefab instances count with their insides)");
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(++d) {}
            ~Level() { --depth; }
        } level(depth_);
        // One pass over the keys finds every value the object gives, and the first key it should not have.
        Body body;
        const json *name = nullptr, *prefab = nullptr, *edit = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "name")
                name = &*it;
            else if (k == "prefab")
                prefab = &*it;
            else if (k == "edit")
                edit = &*it;
            else if (!body.take(k, *it))
                fail(jpath + "/" + k, "unknown key '" + k + "' of an object");
        }

        std::unique_ptr<GameObject> obj;
        const bool instance = prefab != nullptr;
        if (instance) {
            if (!prefab->is_string()) fail(jpath + "/prefab", "expected a prefab name");
            obj = instantiatePrefabDoc(prefab->get<std::string>(), jpath + "/prefab");
            if (origins_) origins_->noteInstance(*obj, file_, jpath);
        } else {
            if (body.set || edit) {
                const std::string k = body.set ? "set" : "edit";
                fail(jpath + "/" + k,
                     "'" + k + "' changes a prefab instance, and this object has no 'prefab'");
            }
            obj = std::make_unique<GameObject>("GameObject");
            obj->stageIn(&eng_);
        }
        GameObject* raw = obj.get();
        if (name) {
            if (!name->is_string()) fail(jpath + "/name", "expected a string");
            raw->name = name->get<std::string>();
        } else if (!instance) {
            fail(jpath, "missing required key 'name'");
        }
        if (raw->name.find('/') != std::string::npos)
            fail(jpath + "/name", "an object name cannot contain '/'");
        applyBody(*raw, body, jpath, docRoot, instance);
        if (instance && edit) {
            const std::string ep = jpath + "/edit";
            if (!edit->is_object()) fail(ep, "expected an object {\"path/in/the/prefab\": {CHANGES}}");
            for (auto it = edit->begin(); it != edit->end(); ++it) {
                const std::string kp = ep + "/" + it.key();
                GameObject* target = it.key().empty() || it.key()[0] == '/' ? nullptr : raw->Find(it.key());
                if (!target || target == raw)
                    fail(kp, "the prefab has no object at '" + it.key() + "' below its root");
                if (!it->is_object())
                    fail(kp, std::string("expected an object of changes, got ") + jsonKind(*it));
                Body changes;
                for (auto k = it->begin(); k != it->end(); ++k)
                    if (!changes.take(k.key(), *k))
                        fail(kp + "/" + k.key(), "unknown key '" + k.key() +
                                                     "' of an edit (active, position, rotation, scale, "
                                                     "set, components, children)");
                applyBody(*target, changes, kp, docRoot, true);
            }
        }
        return obj;
    }

    // What an object or an edit of an object inside an instance says about it, each value found once.
    struct Body {
        const json *active = nullptr, *position = nullptr, *rotation = nullptr, *scale = nullptr,
                   *set = nullptr, *components = nullptr, *children = nullptr;
        // False for a key that is none of these.
        bool take(const std::string& key, const json& value) {
            const json** slot = key == "active"       ? &active
                                : key == "position"   ? &position
                                : key == "rotation"   ? &rotation
                                : key == "scale"      ? &scale
                                : key == "set"        ? &set
                                : key == "components" ? &components
                                : key == "children"   ? &children
                                                      : nullptr;
            if (slot) *slot = &value;
            return slot != nullptr;
        }
    };

    // What an object, an instance or an edit of an object inside an instance says about it. For an
    // object of a prefab, `components` adds to what the prefab gave it: a second component of a
    // class it already has must say "add": true, since a drawer that writes UnitCabinet again to set
    // its id almost always meant `set`.
    void applyBody(GameObject& o, const Body& b, const std::string& jpath, GameObject* docRoot,
                   bool fromPrefab) {
        if (b.active) {
            if (!b.active->is_boolean()) fail(jpath + "/active", "expected a boolean");
            o.SetActive(b.active->get<bool>());
        }
        if (b.position) o.local().localPosition = readVec2(*b.position, jpath + "/position");
        if (b.rotation) o.local().localRotation = readFloat(*b.rotation, jpath + "/rotation");
        if (b.scale) o.local().localScale = readVec2(*b.scale, jpath + "/scale");
        if (b.set) applySet(o, *b.set, jpath + "/set", docRoot);
        if (b.components) {
            const json& cs = *b.components;
            // The classes the prefab gave the object, before any is added here.
            std::set<std::type_index> given;
            if (fromPrefab)
                for (auto& c : o.components()) given.insert(classOf(*c));
            if (!cs.is_array()) fail(jpath + "/components", "expected a list of components");
            o.reserveComponents(o.components().size() + cs.size());
            ItemPath path(*this, jpath, "/components/");
            for (size_t i = 0; i < cs.size(); ++i)
                readComponent(o, cs[i], path[i], docRoot, fromPrefab ? &given : nullptr);
        }
        if (b.children) {
            const json& ch = *b.children;
            if (!ch.is_array()) fail(jpath + "/children", "expected a list of objects");
            ItemPath path(*this, jpath, "/children/");
            for (size_t i = 0; i < ch.size(); ++i) o.stageChild(buildObject(ch[i], path[i], docRoot));
        }
    }

    // "set": {"UnitCabinet": {"strId": "r1_drawer_top"}, "SpriteRenderer[1]": {...}}: fields of the
    // components the prefab gave this object, by class, and by class and index where it repeats.
    void applySet(GameObject& o, const json& set, const std::string& jpath, GameObject* docRoot) {
        if (!set.is_object()) fail(jpath, "expected an object {\"Class\": {FIELD: VALUE}}");
        for (auto it = set.begin(); it != set.end(); ++it) {
            const std::string kp = jpath + "/" + it.key();
            std::string cls = it.key();
            long index = -1;
            if (const size_t open = cls.find('['); open != std::string::npos) {
                const std::string digits = cls.substr(open + 1, cls.size() - open - 2);
                if (cls.back() != ']' || digits.empty() || digits.size() > 4 ||
                    digits.find_first_not_of("0123456789") != std::string::npos)
                    fail(kp, "expected \"Class\" or \"Class[index]\"");
                index = std::stol(digits);
                cls = cls.substr(0, open);
            }
            const ClassInfo* info = classNamed(cls);
            if (!info) fail(kp, "unknown component class '" + cls + "'");
            std::vector<Component*> found;
            for (auto& c : o.components())
                if (classOf(*c) == info->type) found.push_back(c.get());
            if (found.empty()) fail(kp, "the prefab's object '" + o.name + "' has no " + cls);
            if (index < 0 && found.size() > 1)
                fail(kp, "the prefab's object '" + o.name + "' has " + std::to_string(found.size()) + " " +
                             cls + " components: name one as " + cls + "[0] to " + cls + "[" +
                             std::to_string(found.size() - 1) + "]");
            if (index >= static_cast<long>(found.size()))
                fail(kp, "the prefab's object '" + o.name + "' has " + std::to_string(found.size()) + " " +
                             cls + (found.size() == 1 ? " component" : " components"));
            Component* c = found[index < 0 ? 0 : static_cast<size_t>(index)];
            if (!it->is_object())
                fail(kp, std::string("expected an object of fields of ") + cls + ", got " + jsonKind(*it));
            for (auto f = it->begin(); f != it->end(); ++f) {
                const FieldPath fp(kp, f.key());
                if (f.key() == "enabled") {
                    if (!f->is_boolean()) fail(fp, "expected a boolean");
                    c->setEnabled(f->get<bool>());
                    continue;
                }
                const FieldInfo* fi = info->findField(f.key());
                if (!fi) fail(fp, "unknown field '" + f.key() + "' of " + cls);
                // The prefab's own value may still wait for its path to resolve: the override wins.
                dropPending(c, fi->name);
                readField(*c, *fi, *f, fp, &o, docRoot);
            }
        }
    }

    // A prefab placed in a document: its own paths resolve below the instance.
    std::unique_ptr<GameObject> instantiatePrefabDoc(const std::string& name, const std::string& jpath) {
        if (prefabStack_.count(name)) fail(jpath, "prefab '" + name + "' contains itself");
        const std::string display = "content/prefabs/" + name + ".json";
        auto doc = eng_.prefabDocument(name);
        if (!doc) fail(jpath, "no prefab named '" + name + "' (" + display + ")");
        Builder inner(eng_, display);
        inner.depth_ = depth_;
        inner.prefabStack_ = prefabStack_;
        inner.prefabStack_.insert(name);
        inner.sceneBuilder_ = sceneBuilder_;
        inner.origins_ = origins_;
        auto root = inner.buildPrefabRoot(doc->impl().main.root);
        inner.resolve();
        return root;
    }

    // The root does not exist while its descendants are read, so references are queued with a null
    // docRoot and patched here. The caller must still call resolve().
    std::unique_ptr<GameObject> buildPrefabRoot(const json& j) {
        // The root is its own document root: "/a/b" in a prefab means below the prefab's root.
        auto root = buildObject(j, "", nullptr);
        for (auto& d : refs_)
            if (!d.docRoot) d.docRoot = root.get();
        for (auto& d : calls_)
            if (!d.docRoot) d.docRoot = root.get();
        prefabRoot_ = root.get();
        return root;
    }

    void readField(Component& c, const FieldInfo& f, const json& v, const FieldPath& jpath, GameObject* owner,
                   GameObject* docRoot) {
        curComp_ = &c;
        curField_ = f.name;
        readValue(*f.type, f.access(&c), v, jpath, owner, docRoot);
        curComp_ = nullptr;
        curField_.clear();
    }

    void readComponent(GameObject& o, const json& j, const std::string& jpath, GameObject* docRoot,
                       const std::set<std::type_index>* given = nullptr) {
        if (!j.is_object()) fail(jpath, std::string("expected a component object, got ") + jsonKind(j));
        if (!j.contains("type") || !j["type"].is_string())
            fail(jpath, "missing required key 'type' (the component class)");
        const std::string type = j["type"].get<std::string>();
        const ClassInfo* info = classNamed(type);
        if (!info) fail(jpath + "/type", "unknown component class '" + type + "'");
        bool add = false;
        if (j.contains("add")) {
            if (!j["add"].is_boolean()) fail(jpath + "/add", "expected a boolean");
            add = j["add"].get<bool>();
        }
        if (given && given->count(info->type) && !add)
            fail(jpath, "the prefab's object '" + o.name + "' already has a " + type +
                            ": change its fields with \"set\": {\"" + type +
                            "\": {...}}, or write \"add\": true to add a second one");
        std::unique_ptr<Component> c = info->create();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "add") continue;
            if (key == "enabled") {
                if (!it->is_boolean()) fail(jpath + "/enabled", "expected a boolean");
                c->setEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* f = info->findField(key);
            if (!f) fail(jpath + "/" + key, "unknown field '" + key + "' of " + type);
            readField(*c, *f, *it, FieldPath(jpath, key), &o, docRoot);
        }
        for (const FieldInfo& f : info->fields)
            if ((f.flags & Required) && !j.contains(f.name))
                fail(jpath, "missing required field '" + f.name + "' of " + type);
        if (origins_) origins_->note(c.get(), file_, jpath);
        o.attach(std::move(c));
    }

    void readRecordFields(const RecordInfo& info, void* rec, const json& j, const std::string& jpath,
                          GameObject* owner, GameObject* docRoot, bool allowTypeKey) {
        if (!j.is_object())
            fail(jpath, std::string("expected an object (") + info.name + "), got " + jsonKind(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (allowTypeKey && it.key() == "type") continue;
            const FieldInfo* f = info.findField(it.key());
            if (!f) fail(jpath + "/" + it.key(), "unknown field '" + it.key() + "' of " + info.name);
            readValue(*f->type, f->access(rec), *it, FieldPath(jpath, it.key()), owner, docRoot);
        }
        for (const FieldInfo& f : info.fields)
            if ((f.flags & Required) && !j.contains(f.name))
                fail(jpath, "missing required field '" + f.name + "' of " + info.name);
    }

    template <class Path>
    float readFloat(const json& v, const Path& jpath) {
        if (!v.is_number()) fail(jpath, std::string("expected a number, got ") + jsonKind(v));
        return v.get<float>();
    }

    template <class Path>
    Vec2 readVec2(const json& v, const Path& jpath) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
            return {v[0].get<float>(), v[1].get<float>()};
        if (v.is_object() && v.size() == 2 && v.contains("x") && v.contains("y") && v["x"].is_number() &&
            v["y"].is_number())
            return {v["x"].get<float>(), v["y"].get<float>()};
        fail(jpath, std::string("expected a vector [x, y], got ") + jsonKind(v));
    }

    template <class Path>
    Color readColor(const json& v, const Path& jpath) {
        Color hex;
        if (v.is_string() && parseHexColor(v.get_ref<const std::string&>(), hex)) return hex;
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) {
                    ok = false;
                    break;
                }
                c[i] = v[i].get<float>();
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        fail(jpath, std::string("expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]), got ") +
                        jsonKind(v));
    }

    void readValue(const TypeDesc& t, void* field, const json& v, const FieldPath& jpath, GameObject* owner,
                   GameObject* docRoot) {
        switch (t.kind) {
            case TypeDesc::Bool:
                if (!v.is_boolean()) fail(jpath, std::string("expected a boolean, got ") + jsonKind(v));
                *static_cast<bool*>(field) = v.get<bool>();
                return;
            case TypeDesc::Int: {
                if (!v.is_number_integer())
                    fail(jpath, std::string("expected an integer, got ") + jsonKind(v));
                const auto n = v.get<int64_t>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    fail(jpath, "integer out of range");
                *static_cast<int*>(field) = static_cast<int>(n);
                return;
            }
            case TypeDesc::Float:
                *static_cast<float*>(field) = readFloat(v, jpath);
                return;
            case TypeDesc::String:
                if (!v.is_string()) fail(jpath, std::string("expected a string, got ") + jsonKind(v));
                *static_cast<std::string*>(field) = v.get<std::string>();
                return;
            case TypeDesc::Vec2T:
                *static_cast<Vec2*>(field) = readVec2(v, jpath);
                return;
            case TypeDesc::ColorT:
                *static_cast<Color*>(field) = readColor(v, jpath);
                return;
            case TypeDesc::Enum: {
                if (v.is_string()) {
                    for (auto& [n, val] : t.enumValues)
                        if (n == v.get_ref<const std::string&>()) {
                            t.setInt(field, val);
                            return;
                        }
                    fail(jpath, "'" + v.get<std::string>() + "' is not a value of " + t.name);
                }
                if (v.is_number_integer()) {
                    const auto n = v.get<int64_t>();
                    for (auto& [name, val] : t.enumValues)
                        if (val == n) {
                            t.setInt(field, val);
                            return;
                        }
                    fail(jpath, std::to_string(n) + " is not a value of " + t.name);
                }
                fail(jpath, std::string("expected a name of ") + t.name + ", got " + jsonKind(v));
            }
            case TypeDesc::ObjectRef:
            case TypeDesc::ComponentRef: {
                if (v.is_null()) return;
                if (!v.is_string()) fail(jpath, std::string("expected an object path, got ") + jsonKind(v));
                const std::string path = v.get<std::string>();
                // A prefab template belongs to no scene, so a record may name one (a hint names the
                // pick-ups it is about); a path into a scene needs a component to start from.
                if (path.rfind("prefab:", 0) == 0) {
                    const std::string name = path.substr(7);
                    if (prefabStack_.count(name)) fail(jpath, "prefab '" + name + "' refers to itself");
                    GameObject* tmpl = nullptr;
                    try {
                        tmpl = eng_.prefab(name);
                    } catch (const ContentError& e) {
                        fail(jpath, std::string("prefab '") + name + "': " + e.what());
                    }
                    if (!tmpl) fail(jpath, "no prefab named '" + name + "'");
                    if (!t.setRef(field, tmpl))
                        fail(jpath, "prefab '" + name + "' has no component of the field's type");
                    return;
                }
                if (!owner) fail(jpath, "a record cannot refer to a scene object");
                refs_.push_back({owner, docRoot, file_, jpath.str(), path, &t, field, curComp_, curField_});
                return;
            }
            case TypeDesc::SpriteRef: {
                if (v.is_null()) return;
                if (!v.is_string()) fail(jpath, std::string("expected a sprite name, got ") + jsonKind(v));
                const Sprite* s = eng_.assets.sprite(v.get_ref<const std::string&>());
                if (!s) fail(jpath, "no sprite named '" + v.get<std::string>() + "' in content/sprites.json");
                t.setAsset(field, s);
                return;
            }
            case TypeDesc::ClipRef: {
                if (v.is_null()) return;
                if (!v.is_string()) fail(jpath, std::string("expected a sound name, got ") + jsonKind(v));
                const AudioClip* c = eng_.assets.clip(v.get_ref<const std::string&>());
                if (!c) fail(jpath, "no sound named '" + v.get<std::string>() + "' in content/sounds.json");
                t.setAsset(field, c);
                return;
            }
            case TypeDesc::RecordRef: {
                if (v.is_null()) return;
                if (!v.is_string()) fail(jpath, std::string("expected a record name, got ") + jsonKind(v));
                const void* r = eng_.records().find(v.get_ref<const std::string&>(), t.refType);
                const RecordInfo* ri = t.record ? t.record() : nullptr;
                if (!r)
                    fail(jpath, "no record named '" + v.get<std::string>() + "' of type " +
                                    (ri ? ri->name : "?") + " in content/records");
                t.setAsset(field, r);
                return;
            }
            case TypeDesc::Record: {
                const RecordInfo* ri = t.record ? t.record() : nullptr;
                if (!ri) fail(jpath, "record type is not registered");
                readRecordFields(*ri, field, v, jpath.str(), owner, docRoot, false);
                return;
            }
            case TypeDesc::Vector: {
                if (!v.is_array()) fail(jpath, std::string("expected a list, got ") + jsonKind(v));
                const TypeDesc& et = *t.element();
                t.resize(field, v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    readValue(et, t.at(field, i), v[i], FieldPath(jpath.str(), i), owner, docRoot);
                return;
            }
            case TypeDesc::BoolMap: {
                if (!v.is_object())
                    fail(jpath, std::string("expected an object of booleans, got ") + jsonKind(v));
                auto& m = *static_cast<BoolMap*>(field);
                for (auto it = v.begin(); it != v.end(); ++it) {
                    if (!it->is_boolean()) fail(jpath.str() + "/" + it.key(), "expected a boolean");
                    m[it.key()] = it->get<bool>();
                }
                return;
            }
            case TypeDesc::Calls: {
                if (!v.is_array()) fail(jpath, std::string("expected a list of calls, got ") + jsonKind(v));
                if (!owner) fail(jpath, "a record cannot call scene objects");
                auto& calls = *static_cast<std::vector<Call>*>(field);
                calls.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string cp = jpath.str() + "/" + std::to_string(i);
                    const json& c = v[i];
                    if (!c.is_object()) fail(cp, "expected a call {target, component, op, arg}");
                    for (auto it = c.begin(); it != c.end(); ++it)
                        if (it.key() != "target" && it.key() != "component" && it.key() != "op" &&
                            it.key() != "arg")
                            fail(cp + "/" + it.key(), "unknown key '" + it.key() + "' of a call");
                    for (const char* k : {"target", "component", "op"})
                        if (!c.contains(k) || !c[k].is_string())
                            fail(cp, std::string("missing required key '") + k + "'");
                    calls_.push_back(
                        {owner, docRoot, file_, cp, nlohmann::json(c), &calls[i], curComp_, curField_});
                }
                return;
            }
        }
    }

    // The registered class of that name, or null. A scene names the same few classes for thousands
    // of components: the ones found are kept, newest first, and the registry's tree of every class
    // is searched only for a name not seen yet.
    const ClassInfo* classNamed(const std::string& name) {
        for (const auto& [seen, info] : classesSeen_)
            if (seen == name) return info;
        const ClassInfo* info = Registry::get().byName(name);
        if (info) classesSeen_.emplace(classesSeen_.begin(), name, info);
        return info;
    }

    static bool isScenePath(const std::string& p) { return p.rfind("scene:", 0) == 0; }

    // Roots may share a name, so for "/Room/Door" each root called Room is searched for Door until
    // one has it. A bare "/Room" gives the first such root. Without scene roots, as in a prefab's
    // builder, nothing is found.
    GameObject* findInScene(std::string_view path) const {
        if (!sceneRoots_ || path.empty() || path[0] != '/') return nullptr;
        path.remove_prefix(1);
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (auto& r : *sceneRoots_) {
            if (r->name != first) continue;
            if (slash == std::string_view::npos) return r.get();
            if (auto* found = r->Find(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }

    // "scene:/A/B" starts at the scene's roots, "/A/B" at the prefab's root or, with no docRoot,
    // at the scene's roots, and "A/B" at the object that owns the field. The name of a prefab's
    // root is not part of its "/" paths.
    GameObject* findPath(GameObject* owner, GameObject* docRoot, const std::string& path) const {
        if (path.empty()) return nullptr;
        if (isScenePath(path)) return findInScene(std::string_view(path).substr(6));
        if (path[0] == '/')
            return docRoot ? docRoot->Find(std::string_view(path).substr(1)) : findInScene(path);
        return owner->Find(path);
    }

    // Adds a hint for two easy mistakes: expecting '/' in a prefab to mean the scene, and leaving
    // out the slash after "scene:". An empty path is fine here, as path[0] of an empty std::string
    // is the null character.
    static std::string noObject(const std::string& path, GameObject* docRoot) {
        std::string m = "no object at '" + path + "'";
        if (path[0] == '/' && docRoot)
            m += " (in a prefab '/' starts at the prefab's root; 'scene:" + path +
                 "' names an object of the scene)";
        else if (isScenePath(path) && (path.size() < 7 || path[6] != '/'))
            m += " (a scene path starts with 'scene:/')";
        return m;
    }

    // An override replaces a field whose earlier value may still wait for its path.
    void dropPending(Component* c, const std::string& field) {
        // Looks in two queues, since a prefab's "scene:" paths have moved to the scene's builder
        // by the time an instance overrides them. A leftover entry would overwrite the new value
        // in resolve(), or write through an address inside a list the override has since resized.
        for (Builder* b : {this, sceneBuilder_}) {
            if (!b) continue;
            std::erase_if(b->refs_,
                          [&](const DeferredRef& d) { return d.comp == c && d.fieldName == field; });
            std::erase_if(b->calls_,
                          [&](const DeferredCall& d) { return d.comp == c && d.fieldName == field; });
        }
    }

    // Paths into the scene wait for the whole scene; in a template (built apart from any scene) they
    // stay none.
    void handOverScenePaths() {
        if (sceneBuilder_ == this) return;
        auto sceneCall = [](const DeferredCall& d) {
            const nlohmann::json& c = d.spec;
            if (isScenePath(c["target"].get<std::string>())) return true;
            return c.contains("arg") && c["arg"].is_string() && isScenePath(c["arg"].get<std::string>());
        };
        for (auto& d : refs_)
            if (isScenePath(d.path) && sceneBuilder_) sceneBuilder_->refs_.push_back(d);
        std::erase_if(refs_, [](const DeferredRef& d) { return isScenePath(d.path); });
        for (auto& d : calls_)
            if (sceneCall(d) && sceneBuilder_) sceneBuilder_->calls_.push_back(d);
        std::erase_if(calls_, sceneCall);
    }

    void resolve() {
        handOverScenePaths();
        for (auto& d : refs_) {
            file_ = d.file;
            GameObject* target = findPath(d.owner, d.docRoot, d.path);
            if (!target) fail(d.jpath, noObject(d.path, d.docRoot));
            if (!d.type->setRef(d.field, target))
                fail(d.jpath, "the object at '" + d.path + "' has no component of the field's type");
        }
        refs_.clear();
        for (auto& d : calls_) {
            file_ = d.file;
            const nlohmann::json& c = d.spec;
            const std::string path = c["target"].get<std::string>();
            GameObject* target = findPath(d.owner, d.docRoot, path);
            if (!target) fail(d.jpath + "/target", noObject(path, d.docRoot));
            const std::string cls = c["component"].get<std::string>();
            const ClassInfo* info = Registry::get().byName(cls);
            if (!info) fail(d.jpath + "/component", "unknown component class '" + cls + "'");
            Component* comp = nullptr;
            for (auto& k : target->components())
                if (classOf(*k) == info->type) {
                    comp = k.get();
                    break;
                }
            if (!comp) fail(d.jpath + "/component", "the object at '" + path + "' has no " + cls);
            const std::string op = c["op"].get<std::string>();
            auto oi = info->ops.find(op);
            if (oi == info->ops.end()) fail(d.jpath + "/op", cls + " has no operation named '" + op + "'");
            d.call->target = comp;
            d.call->op = op;
            const std::string& want = oi->second.argType;
            const nlohmann::json* arg = c.contains("arg") ? &c["arg"] : nullptr;
            const std::string ap = d.jpath + "/arg";
            if (want.empty()) {
                if (arg && !arg->is_null()) fail(ap, op + " takes no argument");
            } else if (!arg) {
                fail(d.jpath, op + " needs an argument (" + want + ")");
            } else if (want == "bool") {
                if (!arg->is_boolean()) fail(ap, "expected a boolean");
                d.call->arg = arg->get<bool>();
            } else if (want == "int") {
                if (!arg->is_number_integer()) fail(ap, "expected an integer");
                d.call->arg = arg->get<int>();
            } else if (want == "float") {
                if (!arg->is_number()) fail(ap, "expected a number");
                d.call->arg = arg->get<float>();
            } else if (want == "string") {
                if (!arg->is_string()) fail(ap, "expected a string");
                d.call->arg = arg->get<std::string>();
            } else {
                if (!arg->is_string()) fail(ap, "expected an object path");
                GameObject* o = findPath(d.owner, d.docRoot, arg->get<std::string>());
                if (!o) fail(ap, noObject(arg->get<std::string>(), d.docRoot));
                d.call->arg = o;
            }
        }
        calls_.clear();
    }

    // Makes this the builder of a scene. Call it before the first buildObject(), since inner
    // builders copy sceneBuilder_ when they are made. The vector may still be empty; it is read
    // when paths resolve.
    void setSceneRoots(const std::vector<std::unique_ptr<GameObject>>* roots) {
        sceneRoots_ = roots;
        sceneBuilder_ = this;
    }

  private:
    struct DeferredRef {
        GameObject* owner;
        GameObject* docRoot;
        std::string file, jpath, path;
        const TypeDesc* type;
        // Address of the value itself, possibly an element of a list or a member of a nested
        // record.
        void* field;
        Component* comp;  // whose field, so that an override can replace a value still waiting
        std::string fieldName;
    };
    struct DeferredCall {
        GameObject* owner;
        GameObject* docRoot;
        std::string file, jpath;
        // A copy: the tree it comes from may be gone before the scene's paths resolve.
        nlohmann::json spec;
        Call* call;
        Component* comp;
        std::string fieldName;
    };
    Engine& eng_;
    std::string file_;
    std::vector<DeferredRef> refs_;
    std::vector<DeferredCall> calls_;
    std::set<std::string> prefabStack_;
    int depth_ = 0;  // objects being built around this one, through prefab instances too
    const std::vector<std::unique_ptr<GameObject>>* sceneRoots_ = nullptr;
    GameObject* prefabRoot_ = nullptr;
    // The builder of the scene being built, where "scene:/..." paths of its prefabs resolve; null
    // while a prefab is built as a template.
    Builder* sceneBuilder_ = nullptr;
    Origins* origins_ = nullptr;
    Component* curComp_ = nullptr;
    std::string curField_;
    std::vector<std::pair<std::string, const ClassInfo*>> classesSeen_;
    // The paths of the lists' items being read ("/objects/3/children/7"), a buffer for each list
    // being walked and kept for the next list: a scene of thousands of objects writes every path
    // into a buffer it already has instead of making and freeing a string or two on the heap for
    // each of its objects and components. A deque: a buffer in use never moves.
    std::deque<std::string> itemPaths_;
    size_t itemPathsInUse_ = 0;

    // "JPATH/LIST/" and an item's index after it, in one of the builder's buffers for as long as
    // it lasts.
    class ItemPath {
      public:
        ItemPath(Builder& b, const std::string& jpath, std::string_view list) : b_(b) {
            if (b.itemPathsInUse_ == b.itemPaths_.size()) b.itemPaths_.emplace_back();
            text_ = &b.itemPaths_[b.itemPathsInUse_++];
            text_->assign(jpath).append(list);
            base_ = text_->size();
        }
        ~ItemPath() { --b_.itemPathsInUse_; }
        ItemPath(const ItemPath&) = delete;
        ItemPath& operator=(const ItemPath&) = delete;
        const std::string& operator[](size_t index) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
            text_->resize(base_);
            text_->append(digits, end);
            return *text_;
        }

      private:
        Builder& b_;
        std::string* text_;
        size_t base_;
    };
};

}  // namespace

// Climbs to the root and puts each name in front: for Door below Room, "/Door" becomes
// "/Room/Door". A null object gives an empty string.
std::string Checks::pathOf(const GameObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = "/" + o->name + path;
    return path;
}

// Accepts "#rrggbb" and "#rrggbbaa" in either case. `out` is written only on success, and alpha is
// 1 when the string gives none.
bool parseHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float c[4] = {1, 1, 1, 1};
    // Length 7 runs for i = 0, 1, 2 and length 9 for one more, the alpha. "#ff8000" gives 255, 128
    // and 0, thus 1, about 0.502 and 0.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = digit(s[1 + i * 2]), lo = digit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

namespace {

// What the checks of every scene of a content folder found together.
struct ContentFacts {
    // Shared by the scenes of one content check, so a key used in two different scenes is caught
    // as well.
    std::map<std::pair<std::string, std::string>, std::string> unique;  // (kind, key) -> where first
    std::set<std::pair<std::string, std::string>> provided;
    // Holds finished text and no component pointer: the scene that asked is destroyed before the
    // needs are judged.
    struct Need {
        std::string kind, key, where, reason;
    };
    std::vector<Need> needs;
    // Keys that scenes expect and do not have yet; they are reported apart from the problems.
    std::vector<std::string> notBuilt;
};

class CheckRun final : public Checks {
  public:
    CheckRun(const Origins& origins, ContentFacts* content, std::vector<std::string>& problems)
        : origins_(origins), content_(content), problems_(problems) {}

    // Lists every component of a root's tree by class and, in the scene's order, the ones whose
    // class has checks: called for each root as soon as it is built, while its objects are still
    // in the cache, in the order of the roots. Each class is looked up in the registry once, not
    // each of a scene's thousands of components, nor each of them twice.
    void collect(const GameObject& root) {
        stack_.clear();
        stack_.push_back(&root);
        while (!stack_.empty()) {
            const GameObject* o = stack_.back();
            stack_.pop_back();
            for (auto& c : o->components()) {
                const Component& comp = *c;
                const ClassOf& of = entryOf(typeid(comp));
                of.all->push_back(c.get());
                if (of.checked) order_.push_back({c.get(), of.checked});
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack_.push_back(*it);
        }
    }

    // The checks of every component collected, once the scene's paths are resolved.
    void run() {
        for (const auto& [c, info] : order_) {
            self_ = c;
            for (auto& check : info->checks) check(*c, *this);
        }
        for (auto& n : needs_)
            if (!provided_.count({n.kind, n.key}))
                problems_.push_back(where(*n.use.component, n.use.field) + ": " + n.reason);
        if (content_)
            for (auto& [kind, key, what] : expects_)
                if (!provided_.count({kind, key})) content_->notBuilt.push_back(key + " (" + what + ")");
    }

    const Component& self() const override { return *self_; }
    void problem(const std::string& field, const std::string& reason) override {
        problemAt(*self_, field, reason);
    }
    void problemAt(const Component& other, const std::string& field, const std::string& reason) override {
        problems_.push_back(where(other, field) + ": " + reason);
    }
    void unique(const std::string& kind, const std::string& key, const std::string& field,
                Scope scope) override {
        if (scope == Scope::Content && content_) {
            auto [it, fresh] = content_->unique.emplace(std::make_pair(kind, key), std::string());
            if (fresh)
                it->second = where(*self_, field);
            else
                problem(field, kind + " '" + key + "' is used twice; the first is at " + it->second);
            return;
        }
        // Within the scene, where the first use was written is looked up only for a second one.
        auto [it, fresh] = unique_.emplace(std::make_pair(kind, key), Use{self_, field});
        if (!fresh)
            problem(field, kind + " '" + key + "' is used twice; the first is at " +
                               where(*it->second.component, it->second.field));
    }
    void provide(const std::string& kind, const std::string& key, Scope scope) override {
        if (scope == Scope::Scene)
            provided_.insert({kind, key});
        else if (content_)
            content_->provided.insert({kind, key});
    }
    void require(const std::string& kind, const std::string& key, const std::string& field,
                 const std::string& reason, Scope scope) override {
        // A content-wide need is judged only across scenes; a loaded scene drops it unwritten.
        if (scope == Scope::Scene)
            needs_.push_back({kind, key, {self_, field}, reason});
        else if (content_)
            content_->needs.push_back({kind, key, where(*self_, field), reason});
    }
    bool judgesContent() const override { return content_ != nullptr; }
    void expect(const std::string& kind, const std::string& key, const std::string& what) override {
        expects_.push_back({kind, key, what});
    }

  protected:
    // Finds components of exactly this type, in document order; asking for a base class does not
    // return derived ones. No match gives an empty list.
    std::vector<const Component*> allOf(std::type_index type) const override {
        auto it = byType_.find(type);
        return it == byType_.end() ? std::vector<const Component*>{} : it->second;
    }

  private:
    // Components from JSON are named like "SCENE.json: /objects/3/components/0/FIELD". One without
    // a note was added by code and is named by its object path and class instead.
    std::string where(const Component& c, const std::string& field) const {
        std::string file, path;
        const std::string base = origins_.find(&c, file, path)
                                     ? file + ": " + path
                                     : "(built in code): " + pathOf(c.gameObject()) + " " + classNameOf(c);
        return field.empty() ? base : base + "/" + field;
    }

    // What the walk needs of a component's class: its list in byType_, and the class if it has
    // checks. Found by the address of the class's type_info, among the few classes of a scene.
    struct ClassOf {
        const std::type_info* type;
        std::vector<const Component*>* all;
        const ClassInfo* checked;
    };
    const ClassOf& entryOf(const std::type_info& type) {
        if (last_ < classes_.size() && classes_[last_].type == &type) return classes_[last_];
        for (last_ = 0; last_ < classes_.size(); ++last_)
            if (classes_[last_].type == &type) return classes_[last_];
        const ClassInfo* info = Registry::get().byType(type);
        classes_.push_back({&type, &byType_[type], info && !info->checks.empty() ? info : nullptr});
        return classes_[last_];
    }

    const Origins& origins_;
    ContentFacts* content_;
    std::vector<std::string>& problems_;
    const Component* self_ = nullptr;
    std::vector<std::pair<const Component*, const ClassInfo*>> order_;  // the components with checks
    std::vector<const GameObject*> stack_;
    std::unordered_map<std::type_index, std::vector<const Component*>> byType_;
    std::vector<ClassOf> classes_;
    size_t last_ = 0;  // in classes_: the class found last
    // A component's field, named in a message only when there is a problem with it.
    struct Use {
        const Component* component;
        std::string field;
    };
    struct Need {
        std::string kind, key;
        Use use;
        std::string reason;
    };
    std::map<std::pair<std::string, std::string>, Use> unique_;
    std::set<std::pair<std::string, std::string>> provided_;
    std::vector<Need> needs_;
    std::vector<std::tuple<std::string, std::string, std::string>> expects_;
};

// Builds a scene and runs the checks of meaning of its classes; their problems go to `problems`.
std::vector<std::unique_ptr<GameObject>> buildCheckedScene(Engine& engine, const SceneDocument& doc,
                                                           ContentFacts* content,
                                                           std::vector<std::string>& problems) {
    std::vector<std::unique_ptr<GameObject>> roots;
    Origins origins;
    CheckRun checks(origins, content, problems);
    Builder b(engine, doc.displayName());
    b.setSceneRoots(&roots);
    b.setOrigins(&origins);
    auto add = [&](std::unique_ptr<GameObject> root) {
        roots.push_back(std::move(root));
        checks.collect(*roots.back());
    };
    // Paths between the files of one scene resolve once all of them are built.
    auto buildFile = [&](const SceneDocument::Impl::File& file, bool main) {
        const json& root = file.root;
        if (!root.is_object()) b.fail("", "expected an object with a list 'objects'");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects" && it.key() != "comment" && !(main && it.key() == "parts"))
                b.fail("/" + it.key(), "unknown key '" + it.key() + "' of a scene");
        if (main && root.contains("parts") && !root.contains("objects")) return;
        if (!root.contains("objects") || !root["objects"].is_array())
            b.fail("/objects", "missing required list 'objects'");
        const json& objs = root["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            add(b.buildObject(objs[i], "/objects/" + std::to_string(i), nullptr));
        ItemReader reader;
        for (size_t i = 0; i < file.objects.size(); ++i)
            add(b.buildObject(reader.read(file.objects[i]), "/objects/" + std::to_string(i), nullptr));
    };
    buildFile(doc.impl().main, true);
    for (const auto& part : doc.impl().parts) {
        b.setFile(part.displayName);
        buildFile(part, false);
    }
    b.resolve();
    checks.run();
    return roots;
}

}  // namespace

// All or nothing: if a check found a problem, the scene is destroyed and the first problem thrown.
// Needs that reach into other scenes are not judged here.
std::vector<std::unique_ptr<GameObject>> buildScene(Engine& engine, const SceneDocument& doc) {
    std::vector<std::string> problems;
    auto roots = buildCheckedScene(engine, doc, nullptr, problems);
    if (!problems.empty()) {
        std::string msg = problems.front();
        // Three problems read as the first one "(and 2 more".
        if (problems.size() > 1)
            msg += " (and " + std::to_string(problems.size() - 1) +
                   " more; hollow-house --check-content lists them all)";
        throw ContentError(msg);
    }
    return roots;
}

std::unique_ptr<GameObject> buildPrefab(Engine& engine, const SceneDocument& doc) {
    Builder b(engine, doc.displayName());
    auto root = b.buildPrefabRoot(doc.impl().main.root);
    b.resolve();
    return root;
}

void loadRecords(const std::string& contentDir, Records& out) {
    const fs::path dir = fs::path(contentDir) / "records";
    if (!fs::is_directory(dir)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // In name order: all are in one folder, so their whole paths sort as their names do, and as
    // plain strings rather than path by path.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    Engine* engine = Engine::currentOrNull();
    for (auto& f : files) {
        const std::string display = "content/records/" + f.filename().string();
        auto doc = SceneDocument::read(f.string(), display);
        const json& j = doc->impl().main.root;
        Builder b(*engine, display);
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            b.fail("", "missing required key 'type' (the record type)");
        const std::string type = j["type"].get<std::string>();
        const RecordInfo* info = Registry::get().recordByName(type);
        if (!info) b.fail("/type", "unknown record type '" + type + "'");
        auto value = info->create();
        b.readRecordFields(*info, value.get(), j, "", nullptr, nullptr, true);
        out.byName[f.stem().string()] = {info->type, info->name, value};
    }
}

namespace {

// A sprite or sound drawn from a file names a file that is there, below the content folder.
void checkAssetFiles(Engine& engine, std::vector<std::string>& problems) {
    const fs::path dir = engine.config().contentDir;
    // True only if the file is there and below the content folder, which tells the caller it can
    // look inside.
    auto check = [&](const std::string& display, const std::string& name, const std::string& file) {
        // An empty name means the asset is not drawn from a file, so there is nothing to look for
        // and no problem to report.
        if (file.empty()) return false;
        const fs::path rel(file);
        bool inside = !rel.is_absolute();
        // Judged by the path's parts and not by where it ends up, so "a/../b.png" is refused too.
        for (auto& part : rel)
            if (part == "..") inside = false;
        if (!inside)
            problems.push_back(display + ": /" + name + "/file: '" + file +
                               "' is not a file below the content folder");
        else if (!fs::is_regular_file(dir / rel))
            problems.push_back(display + ": /" + name + "/file: no file '" + file + "'");
        else
            return true;
        return false;
    };
    for (auto& [name, s] : engine.assets.sprites()) {
        // What the image's header declares, as the window would judge it before decoding.
        const std::string full = (dir / s->file).string();
        std::string why;
        // The header is read only after the plain test passed, so a missing image is reported
        // once.
        if (check("content/sprites.json", name, s->file) && !checkImageFile(full, why)) {
            // Replaces the full path at the start of the reason by the name from the content:
            // "/.../img/a.png" becomes 'img/a.png', and the rest is kept.
            if (why.rfind(full, 0) == 0) why = "'" + s->file + "'" + why.substr(full.size());
            problems.push_back("content/sprites.json: /" + name + "/file: " + why);
        }
    }
    // Sounds are tested for presence alone, so the result is not needed.
    for (auto& [name, c] : engine.assets.clips()) check("content/sounds.json", name, c->file);
}

}  // namespace

ContentReport checkContentReport(Engine& engine) {
    ContentReport report;
    std::vector<std::string>& problems = report.problems;
    ContentFacts facts;
    bool everySceneBuilt = true;
    const std::string dir = engine.config().contentDir;
    // Nothing to check is not content that checks out.
    if (std::error_code ec; !fs::is_directory(dir, ec)) {
        problems.push_back(dir + ": no content folder there");
        return report;
    }
    for (const char* sub : {"scenes", "prefabs"}) {
        const fs::path p = fs::path(dir) / sub;
        if (!fs::is_directory(p)) continue;
        const bool prefabs = std::string(sub) == "prefabs";
        std::vector<fs::path> files;
        if (prefabs) {
            // Prefabs live in folders (prefabs/room/Drawer.json is "room/Drawer").
            for (auto& e : fs::recursive_directory_iterator(p))
                if (e.path().extension() == ".json") files.push_back(e.path());
        }
        for (auto& e : fs::directory_iterator(p)) {
            if (prefabs) break;
            if (e.path().extension() == ".json") files.push_back(e.path());
            // The parts of a scene are read through its main file; a folder without one is lost.
            if (std::string(sub) == "scenes" && e.is_directory() &&
                !fs::exists(fs::path(e.path()).concat(".json")))
                problems.push_back("content/scenes/" + e.path().filename().string() +
                                   "/: scene parts without content/scenes/" + e.path().filename().string() +
                                   ".json to list them");
        }
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            const std::string rel = fs::relative(f, p).generic_string();
            const std::string display = std::string("content/") + sub + "/" + rel;
            ++(prefabs ? report.prefabs : report.scenes);
            try {
                if (!prefabs) {
                    buildCheckedScene(engine,
                                      *SceneDocument::read(f.string(), display, SceneDocument::Use::BuildNow),
                                      &facts, problems);
                } else {
                    const std::string name = rel.substr(0, rel.size() - 5);
                    auto doc = engine.prefabDocument(name);
                    if (!doc) throw ContentError(display + ": not a valid prefab name '" + name + "'");
                    buildPrefab(engine, *doc);
                }
            } catch (const ContentError& e) {
                if (!prefabs) everySceneBuilt = false;
                // A bad prefab also breaks the scenes that place it: say it once.
                if (std::find(problems.begin(), problems.end(), e.what()) == problems.end())
                    problems.push_back(e.what());
            }
        }
    }
    if (report.scenes == 0) problems.push_back(dir + ": no scenes in content/scenes");
    // What one scene needs from another is judged only when every scene could be built.
    if (everySceneBuilt)
        for (auto& n : facts.needs)
            if (!facts.provided.count({n.kind, n.key})) problems.push_back(n.where + ": " + n.reason);
    checkAssetFiles(engine, problems);
    report.notBuiltYet = std::move(facts.notBuilt);
    return report;
}

// For callers that need just the problems; the counts and the list of things not yet built are
// dropped.
std::vector<std::string> checkContent(Engine& engine) {
    return checkContentReport(engine).problems;
}

}  // namespace eng
