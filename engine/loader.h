#pragma once
// The content loader: scenes, prefabs and records from JSON (format: content/README.md).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object.h"

namespace eng {

class Engine;

// How deep objects may nest in a scene or prefab, prefab instances counted with their insides: far
// beyond any room, and shallow enough that no walk over the tree can run out of stack.
constexpr int kMaxObjectDepth = 64;

// Bad content: names the file, the JSON path and the problem.
struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Editor records by name (content/records/NAME.json), each of a registered record type.
struct Records {
    struct Entry {
        std::type_index type = typeid(void);
        std::string typeName;
        std::shared_ptr<void> value;
    };
    std::map<std::string, Entry> byName;
    const void* find(const std::string& name, std::type_index type) const;
    template <class R>
    const R* get(const std::string& name) const {
        return static_cast<const R*>(find(name, typeid(R)));
    }
};

// A parsed content file (parsing may run on a worker thread; building runs on the main loop).
class SceneDocument {
  public:
    ~SceneDocument();
    // What the document is read for. Later: parsed whole here (on a loading thread), so that
    // building it later does no parsing. BuildNow: built right after, on the same thread: the
    // objects of a large scene are then only checked here and parsed one root at a time as each is
    // built, while its tree is still in the cache (building it again parses them again).
    enum class Use { Later, BuildNow };
    // Reads and parses; throws ContentError.
    static std::shared_ptr<SceneDocument> read(const std::string& file, const std::string& displayName,
                                               Use use = Use::Later);
    const std::string& displayName() const { return name_; }
    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    std::string name_;
    std::unique_ptr<Impl> impl_;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseHexColor(const std::string& text, Color& out);

// Builds the root objects of a scene document as staged trees; throws ContentError.
std::vector<std::unique_ptr<GameObject>> buildScene(Engine& engine, const SceneDocument& doc);
// Builds a prefab document's single root as a staged tree; throws ContentError.
std::unique_ptr<GameObject> buildPrefab(Engine& engine, const SceneDocument& doc);
// Reads every content/records/*.json; throws ContentError.
void loadRecords(const std::string& contentDir, Records& out);
// Loads and builds every scene and prefab of a content folder without running anything, and runs
// the checks of meaning of every scene, also those across scenes (engine/checks.h).
struct ContentReport {
    // One line each ("content/scenes/Menu.json: /objects/0/...: ...").
    std::vector<std::string> problems;
    // What the game looks for that the content does not have yet ("clock_puzzle (its opener)").
    std::vector<std::string> notBuiltYet;
    int scenes = 0, prefabs = 0;
};
ContentReport checkContentReport(Engine& engine);
// The problems of checkContentReport.
std::vector<std::string> checkContent(Engine& engine);

}  // namespace eng
