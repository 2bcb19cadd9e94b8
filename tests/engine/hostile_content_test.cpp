// Content written to break the loader: prefabs that name themselves, objects nested past any room,
// absurd counts, files that are not files, image headers that lie. Each is refused with the file
// and what is wrong; none crashes, hangs or allocates without bound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>

#include "engine/components.h"
#include "engine/content_file.h"
#include "engine/loader.h"
#include "support/temp_content.h"

namespace {

// The object in this scene is an instance of prefab S, so loading the scene leads into whatever a
// test has put under that name.
const char* const kScene = R"({"objects": [{"name": "Holder", "prefab": "S"}]})";

// Some tests call this again for their failure message, so it has to work more than once on the
// same fixture.
std::vector<std::string> problemsOf(hhtest::EngineFixture& f) {
    f.start();
    return eng::checkContent(*f.engine);
}

// One text with a problem on each line, so that a test can search all of them at once.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(HostileContent, APrefabThatNamesItselfThroughAFieldIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> prefabs;
        const char* chain;
    };
    // The chain starts at the prefab the scene asks for and ends where a name comes up again. The
    // last case mixes both kinds of reference, a child instance and a component field.
    const Case cases[] = {
        {"itself",
         {{"S", R"({"name": "S", "components": [{"type": "ScrollView", "content": "prefab:S"}]})"}},
         "(S -> S)"},
        {"through another",
         {{"S", R"({"name": "S", "components": [{"type": "ScrollView", "content": "prefab:B"}]})"},
          {"B", R"({"name": "B", "components": [{"type": "ScrollView", "content": "prefab:S"}]})"}},
         "(S -> B -> S)"},
        {"through an instance inside",
         {{"S", R"({"name": "S", "children": [{"name": "In", "prefab": "B"}]})"},
          {"B", R"({"name": "B", "components": [{"type": "ScrollView", "content": "prefab:S"}]})"}},
         "refers to itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhtest::EngineFixture f;
        for (auto& [name, json] : c.prefabs) f.prefab(name, json);
        f.scene("Menu", kScene);
        const auto problems = problemsOf(f);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(joined(problems).find(c.chain), std::string::npos) << joined(problems);
        // A run of the game meets it as it loads the scene.
        EXPECT_THROW(f.engine->LoadScene("Menu"), eng::FatalContentError);
    }
}

// Wraps a leaf in the given number of objects, so the result is levels + 1 deep: nested(2) is n,
// n, leaf. It is built in loops, so the test itself needs no deep stack.
std::string nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

TEST(HostileContent, ObjectsNestedPastTheLimitAreRefusedWithoutRunningOutOfStack) {
    // The first count lies just past the limit; the larger ones are there to exhaust the stack of
    // a reader that descends before it counts.
    for (int levels : {eng::kMaxObjectDepth + 1, 5000, 20000}) {
        SCOPED_TRACE(levels);
        hhtest::EngineFixture f;
        f.scene("Menu", R"({"objects": [)" + nested(levels) + "]}");
        const auto problems = problemsOf(f);
        // Exactly one problem, not one for each level beyond the limit.
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find("content/scenes/Menu.json: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("objects nest more than 64 levels deep"), std::string::npos)
            << problems[0];
    }
    // Prefab instances count with their insides.
    hhtest::EngineFixture f;
    // The prefab is 41 deep and the scene 31, each within 64 alone. The scene's leaf becomes the
    // root of the prefab, so together they reach 30 + 41 = 71.
    f.prefab("Deep", nested(40));
    // 16 is the length of the leaf's text being replaced. If nested() writes its leaf differently,
    // the search text and this number must change with it.
    f.scene("Menu", R"({"objects": [)" +
                        nested(30).replace(nested(30).find(R"({"name": "leaf"})"), 16,
                                           R"({"name": "leaf", "prefab": "Deep"})") +
                        "]}");
    EXPECT_NE(joined(problemsOf(f)).find("nest more than 64"), std::string::npos);
    // The deepest allowed still loads.
    hhtest::EngineFixture ok;
    // 63 wrappers and the leaf make exactly 64 levels.
    ok.scene("Menu", R"({"objects": [)" + nested(eng::kMaxObjectDepth - 1) + "]}");
    EXPECT_TRUE(problemsOf(ok).empty()) << joined(problemsOf(ok));
}

TEST(HostileContent, AParticleBurstAsksForAtMostItsLimit) {
    hhtest::EngineFixture f;
    f.scene(
        "Menu",
        R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleBurst", "count": 2147483647}]}]})");
    const auto problems = problemsOf(f);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    // Compared in full: the file, the path to the field inside the JSON, the allowed range and the
    // value found.
    EXPECT_EQ(problems[0],
              "content/scenes/Menu.json: /objects/0/components/0/count: a burst has 0 to 10000 particles, "
              "not 2147483647");
    // One made in code, or cloned from a template no scene check saw, still stops at the limit.
    eng::GameObject* o = f.engine->CreateObject("Burst");
    auto* burst = o->AddComponent<eng::ParticleBurst>();
    // Set directly on the component, so no content check sees it and Play itself has to hold the
    // limit.
    burst->count = INT_MAX;
    burst->Play();
    EXPECT_EQ(burst->particles().size(), static_cast<size_t>(eng::ParticleBurst::kMaxCount));
}

TEST(HostileContent, ASceneOrPrefabThatIsNotAFileOfBoundedSizeIsRefusedAtOnce) {
    struct Case {
        const char* file;
        const char* said;
    };
    for (const Case& c : {Case{"scenes/Menu.json",
                               "content/scenes/Menu.json: cannot read the file (read: not a regular file)"},
                          Case{"prefabs/S.json",
                               "content/prefabs/S.json: cannot read the file (read: not a regular file)"}}) {
        SCOPED_TRACE(c.file);
        hhtest::EngineFixture f;
        f.scene("Menu", kScene);
        f.prefab("S", R"({"name": "S"})");
        const std::string path = f.dir.path() + "/content/" + c.file;
        // The proper file must go first, because mkfifo fails if the name exists. The pipe then
        // stands under the name the loader expects.
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        EXPECT_NE(joined(problemsOf(f)).find(c.said), std::string::npos) << joined(problemsOf(f));
    }
    hhtest::EngineFixture big;
    // The padding alone fills the limit and the JSON around it goes beyond. The text is valid
    // JSON, so only its size can be the reason.
    big.scene("Menu",
              R"({"objects": [], "comment": ")" + std::string(eng::kMaxContentFileBytes, 'x') + "\"}");
    EXPECT_NE(joined(problemsOf(big)).find("content/scenes/Menu.json: cannot read the file (the file is "),
              std::string::npos);
}

TEST(HostileContent, AMissingOrEmptyContentFolderIsAProblemNotContentThatChecksOut) {
    hhtest::EngineFixture empty;  // its content folder is made, and left empty
    auto problems = problemsOf(empty);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_NE(problems[0].find(": no scenes in content/scenes"), std::string::npos) << problems[0];

    // The fixture would create the content folder, so the engine is put together by hand here.
    hhtest::TempDir d;
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/nowhere";
    // Declared before the engine, which is given a pointer to it, so that it is destroyed after
    // the engine.
    eng::HeadlessBackend backend;
    eng::Engine e(cfg, &backend);
    problems = eng::checkContent(e);
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0], d.path() + "/nowhere: no content folder there");
}

TEST(HostileContent, ASpriteFileWhoseHeaderLiesIsAProblem) {
    hhtest::EngineFixture f;
    // An empty scene, because a content folder without scenes would be a problem of its own.
    f.scene("Menu", R"({"objects": []})");
    f.dir.write(
        "content/sprites.json",
        R"({"wall": {"shape": "file", "file": "art/wall.png"}, "door": {"shape": "file", "file": "art/door.png"}})");
    f.dir.write("content/art/wall.png", "garbage, not a picture");
    // The first 24 bytes of a PNG, up to and including width and height. 0x3e80 is 16000, beyond
    // the 8192 allowed.
    f.dir.write(
        "content/art/door.png",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80", 24) + std::string(100, '\0'));
    const std::string all = joined(problemsOf(f));
    // Each problem names the sprite list, the entry within it and the picture, so the faulty line
    // can be found from the message.
    EXPECT_NE(all.find("content/sprites.json: /wall/file: 'art/wall.png': not a PNG file"), std::string::npos)
        << all;
    EXPECT_NE(all.find("content/sprites.json: /door/file: 'art/door.png': declares 16000x16000 pixels"),
              std::string::npos)
        << all;
}

}  // namespace
