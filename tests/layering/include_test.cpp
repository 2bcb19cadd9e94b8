// Reads the #include lines of engine/ and game/ and holds them to the layering: the engine never
// includes the game; the game never reaches the third-party libraries the engine wraps, not even
// through an engine header; and each game subsystem includes only the subsystems below it, as the
// table says. The checker runs on the real tree and on small planted trees that break each rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_content.h"

namespace fs = std::filesystem;

namespace {

// The game's subsystems from the bottom up; each may include itself and the ones it lists, all of
// which sit above it in this table. A new folder under game/ needs its row here, placed where it
// belongs. Rows of folders not built yet say where those folders are meant to go.
struct Layer {
    std::string name;
    std::vector<std::string> below;
};
const std::vector<Layer> kLayers = {
    {"core", {}},
    {"data", {"core"}},
    {"audio", {"core", "data"}},
    {"services", {"core", "data"}},
    {"scenes", {"core", "data"}},
    {"popups", {"core", "data", "audio", "services", "scenes"}},
    {"ads", {"core", "data", "audio", "services", "popups"}},
    // The one interface through which the room side reaches sounds, popups and the heads-up display.
    {"feedback", {"core", "data", "audio", "popups"}},
    {"inventory", {"core", "data", "audio", "popups", "feedback"}},
    {"rooms", {"core", "data", "audio", "services", "scenes", "popups", "feedback", "inventory"}},
    {"props", {"core", "data", "audio", "services", "scenes", "popups", "feedback", "inventory", "rooms"}},
    {"hints",
     {"core", "data", "audio", "services", "scenes", "popups", "ads", "feedback", "inventory", "rooms"}},
    {"puzzles",
     {"core", "data", "audio", "services", "scenes", "popups", "feedback", "inventory", "rooms", "props",
      "hints"}},
    {"gameplay",
     {"core", "data", "audio", "services", "scenes", "popups", "ads", "feedback", "inventory", "rooms",
      "props", "hints", "puzzles"}},
    {"shell", {"core", "data", "audio", "services", "scenes", "popups", "ads"}},
};

// Wrapped by the engine; a game file that needs one of them needs an engine interface instead.
const std::vector<std::string> kThirdParty = {"SDL", "openssl/", "pugixml", "curl/", "nlohmann/"};

struct Include {
    std::string path;  // as written between the quotes or brackets
    bool quoted = false;
    int line = 0;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        std::smatch m;
        if (std::regex_search(text, m, kInclude)) out.push_back({m[2].str(), m[1].str() == "\"", n});
    }
    return out;
}

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Every source file below `root/dir`, as paths relative to `root` with forward slashes.
std::vector<std::string> SourcesUnder(const fs::path& root, const std::string& dir) {
    std::vector<std::string> out;
    if (!fs::exists(root / dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root / dir))
        if (e.is_regular_file() && IsSource(e.path()))
            out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// "game/rooms/Item.h" -> "rooms"; "" for anything else.
std::string SubsystemOf(const std::string& path) {
    if (path.rfind("game/", 0) != 0) return {};
    const size_t slash = path.find('/', 5);
    return slash == std::string::npos ? std::string{} : path.substr(5, slash - 5);
}

std::string Where(const std::string& file, const Include& inc) {
    return file + ":" + std::to_string(inc.line) + ": includes " + inc.path;
}

// Every break of the rules in the tree at `root`, one line each; empty when the tree is layered.
std::vector<std::string> LayeringFaults(const fs::path& root) {
    std::vector<std::string> faults;
    std::map<std::string, std::set<std::string>> allowed;
    for (size_t i = 0; i < kLayers.size(); ++i) {
        allowed[kLayers[i].name] = {kLayers[i].name};
        for (const std::string& b : kLayers[i].below) {
            // A row may only name rows above it: that is what makes the table a layering.
            const bool earlier = std::any_of(kLayers.begin(), kLayers.begin() + static_cast<long>(i),
                                             [&](const Layer& l) { return l.name == b; });
            if (!earlier)
                faults.push_back("table: " + kLayers[i].name + " lists " + b + ", which is not below it");
            allowed[kLayers[i].name].insert(b);
        }
    }

    const std::vector<std::string> engine = SourcesUnder(root, "engine");
    const std::vector<std::string> game = SourcesUnder(root, "game");
    std::map<std::string, std::vector<Include>> includes;
    for (const auto& f : engine) includes[f] = IncludesOf(root / f);
    for (const auto& f : game) includes[f] = IncludesOf(root / f);

    for (const auto& f : engine)
        for (const Include& inc : includes[f])
            if (inc.path.rfind("game/", 0) == 0)
                faults.push_back(Where(f, inc) + " (the engine knows no game)");

    // The game's third-party includes, also those it gets through an engine header.
    for (const auto& f : game) {
        std::set<std::string> seen{f};
        std::vector<std::pair<std::string, std::string>> todo{{f, f}};  // file, how it was reached
        while (!todo.empty()) {
            const auto [file, via] = todo.back();
            todo.pop_back();
            for (const Include& inc : includes[file]) {
                for (const std::string& lib : kThirdParty)
                    if (!inc.quoted && inc.path.rfind(lib, 0) == 0)
                        faults.push_back(Where(file, inc) + (file == f ? "" : " (reached from " + f + ")") +
                                         " (the game never uses it directly)");
                if (inc.quoted && includes.count(inc.path) && seen.insert(inc.path).second)
                    todo.push_back({inc.path, via});
            }
        }
    }

    for (const auto& f : game) {
        const std::string from = SubsystemOf(f);
        if (from.empty()) {
            faults.push_back(f + ": outside every subsystem folder");
            continue;
        }
        if (!allowed.count(from)) {
            faults.push_back(f + ": subsystem '" + from + "' has no row in the layering table");
            continue;
        }
        for (const Include& inc : includes[f]) {
            const std::string to = SubsystemOf(inc.path);
            if (!to.empty() && !allowed[from].count(to))
                faults.push_back(Where(f, inc) + " (" + from + " may not include " + to + ")");
        }
    }

    // Within the tree, no header may come back to itself.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& file) {
        state[file] = 1;
        path.push_back(file);
        for (const Include& inc : includes[file]) {
            if (!inc.quoted || !includes.count(inc.path)) continue;
            if (state[inc.path] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), inc.path); it != path.end(); ++it)
                    cycle += *it + " -> ";
                faults.push_back("include cycle: " + cycle + inc.path);
            } else if (state[inc.path] == 0) {
                visit(inc.path);
            }
        }
        path.pop_back();
        state[file] = 2;
    };
    for (const auto& [file, _] : includes)
        if (state[file] == 0) visit(file);
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(Layering, TheTreeKeepsItsLayers) {
    const fs::path root = HH_SOURCE_DIR;
    ASSERT_FALSE(SourcesUnder(root, "game").empty());
    const std::vector<std::string> faults = LayeringFaults(root);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// A small layered tree, then one planted break at a time: each must be reported, naming the file.
TEST(Layering, PlantedBreaksAreReported) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* expected;  // part of the report
    };
    const Case cases[] = {
        {"engine includes game", "engine/object.h", "#include \"game/core/Hub.h\"\n", "engine/object.h:1"},
        {"game includes SDL", "game/rooms/Room.cpp", "#include <SDL2/SDL.h>\n", "game/rooms/Room.cpp:1"},
        {"game includes OpenSSL", "game/data/Save.cpp", "#include <openssl/evp.h>\n", "openssl/evp.h"},
        {"game includes pugixml", "game/data/Save.cpp", "#include <pugixml.hpp>\n", "pugixml.hpp"},
        {"game includes libcurl", "game/data/Save.cpp", "#include <curl/curl.h>\n", "curl/curl.h"},
        {"game includes nlohmann-json", "game/data/Save.cpp", "#include <nlohmann/json.hpp>\n", "json.hpp"},
        {"an engine header leaks a library", "engine/xml.h", "#include <pugixml.hpp>\n",
         "reached from game/data/Save.cpp"},
        {"rooms include the gameplay screen", "game/rooms/Room.cpp", "#include \"game/gameplay/Screen.h\"\n",
         "rooms may not include gameplay"},
        {"inventory includes rooms", "game/inventory/Bar.cpp", "#include \"game/rooms/Room.h\"\n",
         "inventory may not include rooms"},
        {"a folder with no row", "game/minigames/Snake.cpp", "#include \"game/core/Hub.h\"\n",
         "'minigames' has no row"},
        {"a file outside every folder", "game/Stray.cpp", "", "game/Stray.cpp: outside every subsystem"},
        {"two headers include each other", "game/core/Hub.h", "#include \"game/core/Other.h\"\n",
         "include cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhtest::TempDir dir;
        const fs::path root = dir.path();
        auto write = [&](const std::string& rel, const std::string& text) { dir.write(rel, text); };
        write("engine/object.h", "#include <vector>\n");
        write("engine/xml.h", "#include <string>\n");
        write("game/core/Hub.h", "#include \"engine/object.h\"\n");
        write("game/core/Other.h", "#include \"game/core/Hub.h\"\n");
        write("game/data/Save.cpp", "#include \"engine/xml.h\"\n#include \"game/core/Hub.h\"\n");
        write("game/rooms/Room.h", "#include \"game/core/Hub.h\"\n");
        write("game/rooms/Room.cpp",
              "#include \"game/rooms/Room.h\"\n#include \"game/feedback/Feedback.h\"\n");
        write("game/feedback/Feedback.h", "#include \"game/core/Hub.h\"\n");
        write("game/inventory/Bar.cpp", "#include \"game/feedback/Feedback.h\"\n");
        write("game/gameplay/Screen.h",
              "#include \"game/rooms/Room.h\"\n#include \"game/inventory/Bar.h\"\n");
        ASSERT_TRUE(LayeringFaults(root).empty()) << Joined(LayeringFaults(root));

        // The planted line goes in front of what the file already has.
        write(c.file, std::string(c.text) + (fs::exists(root / c.file) ? dir.read(c.file) : std::string{}));
        const std::string report = Joined(LayeringFaults(root));
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}
