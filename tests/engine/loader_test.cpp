// The content loader refuses bad content, naming the file, the JSON path and the problem.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/components.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/case_name.h"
#include "support/temp_content.h"

namespace {

enum class Mood { calm, scared };

// Holds one field of each kind the loader tests read, plus two operations for buttons to call. The
// defaults differ from the values in the scene of ReadsEveryFieldKind, so a field that was not
// read shows up there.
class Fields : public eng::Component {
  public:
    int iCount = 0;
    float fSpeed = 0;
    bool isOn = false;
    std::string strName;
    Mood eMood = Mood::calm;
    eng::Color color;
    std::vector<std::string> LIST_ID;
    eng::Ref<eng::GameObject> objTarget;
    eng::Ref<eng::Camera> thisCamera;
    std::string required;
    // Not registered as a field, so content cannot set it. It changes only through Hit and Reset
    // and shows whether a button's call arrived and with what argument.
    int hits = 0;
    void Hit(int n) { hits += n; }
    void Reset() { hits = 0; }
};

}  // namespace

// The strings are the values content may write; another one, such as "angry", is refused with a
// message that names Mood.
HH_ENUM(Mood, {{"calm", Mood::calm}, {"scared", Mood::scared}})

namespace {

// The strings are the JSON keys and operation names, and error messages repeat them. Only
// "required" must be present; the rest keep their C++ defaults when left out. Hit takes an int, so
// a call to it needs an "arg".
HH_COMPONENT(Fields) {
    c.field("iCount", &Fields::iCount);
    c.field("fSpeed", &Fields::fSpeed);
    c.field("isOn", &Fields::isOn);
    c.field("strName", &Fields::strName);
    c.field("eMood", &Fields::eMood);
    c.field("color", &Fields::color);
    c.field("LIST_ID", &Fields::LIST_ID);
    c.field("objTarget", &Fields::objTarget);
    c.field("thisCamera", &Fields::thisCamera);
    c.field("required", &Fields::required, eng::Required);
    c.op("Hit", &Fields::Hit);
    c.op("Reset", &Fields::Reset);
}

// Builds a scene with /Cam, then /O with a child Kid and the given components. Without
// extraObjects, O is object 1, hence the "/objects/1/components/0" in the expected paths.
// extraObjects goes in between as it is, so it must end with a comma when given.
std::string wrap(const std::string& comp, const std::string& extraObjects = "") {
    return R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]},)" + extraObjects +
           R"({"name": "O", "children": [{"name": "Kid"}], "components": [)" + comp + "]}]}";
}

TEST(Loader, ReadsEveryFieldKind) {
    hhtest::EngineFixture f;
    f.scene("S", wrap(R"({"type": "Fields", "required": "x", "iCount": 3, "fSpeed": 1.5, "isOn": true,
        "strName": "Key", "eMood": "scared", "color": "#ff800080", "LIST_ID": ["a", "b"],
        "objTarget": "Kid", "thisCamera": "/Cam"},
        {"type": "Button", "onClick": [{"target": ".", "component": "Fields", "op": "Hit", "arg": 2}]})"));
    eng::Engine& e = f.start();
    e.LoadScene("S");
    auto* c = e.Find("/O")->GetComponent<Fields>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->iCount, 3);
    EXPECT_FLOAT_EQ(c->fSpeed, 1.5f);
    EXPECT_TRUE(c->isOn);
    EXPECT_EQ(c->strName, "Key");
    EXPECT_EQ(c->eMood, Mood::scared);
    // The colour is written as red, green, blue, alpha: in "#ff800080" the second and fourth pairs
    // are hex 80, which is 128, so green and alpha are both 128 / 255.
    EXPECT_NEAR(c->color.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(c->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c->LIST_ID, (std::vector<std::string>{"a", "b"}));
    // "Kid" has no leading slash and is looked up below the object that holds the field, giving
    // /O/Kid, while "/Cam" is looked up from the scene's roots.
    EXPECT_EQ(c->objTarget.get(), e.Find("/O/Kid"));
    EXPECT_EQ(c->thisCamera.get(), e.Find("/Cam")->GetComponent<eng::Camera>());
    // The target "." is the button's own object, so the click calls Hit(2) on the Fields beside it
    // and hits goes from 0 to 2.
    e.Find("/O")->GetComponent<eng::Button>()->Click();
    EXPECT_EQ(c->hits, 2);
}

struct BadCase {
    const char* what;
    std::string scene;
    // An empty string means the message names no path, as for a file that does not parse.
    const char* path;     // the JSON path the message must name
    const char* problem;  // and words of the problem
};

class LoaderErrors : public ::testing::TestWithParam<BadCase> {};

// Loads a scene with one fault and checks the message in three pieces: the file at its start, the
// JSON path between colons, and words of the problem. A load that throws nothing leaves msg empty
// and stops at the assert.
TEST_P(LoaderErrors, NameFilePathAndProblem) {
    hhtest::EngineFixture f;
    f.scene("Bad", GetParam().scene);
    eng::Engine& e = f.start();
    std::string msg;
    try {
        e.LoadScene("Bad");
    } catch (const eng::FatalContentError& err) {
        msg = err.message;
    }
    ASSERT_FALSE(msg.empty()) << GetParam().what << ": loaded without an error";
    // rfind with position 0 can match only at the start, so this is a "starts with" test and not a
    // search through the whole message.
    EXPECT_EQ(msg.rfind("content/scenes/Bad.json: ", 0), 0u) << msg;
    if (*GetParam().path) {
        EXPECT_NE(msg.find(std::string(": ") + GetParam().path + ": "), std::string::npos) << msg;
    }
    EXPECT_NE(msg.find(GetParam().problem), std::string::npos) << msg;
    // The roots must be empty after the failure even where /Cam, which comes before the faulty
    // object, has nothing wrong with it.
    EXPECT_EQ(e.roots().size(), 0u) << "nothing half-built";
}

// The paths count from zero. In "missing argument" the Fields is component 0 and the button
// component 1, so the fault lies at /objects/1/components/1/onClick/0. In "integer out of range"
// 3000000000 is past 2147483647, the largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Documents, LoaderErrors,
    ::testing::Values(
        BadCase{"not JSON", "{\"objects\": [", "", "not valid JSON"},
        BadCase{"a number past a double", "{\"objects\": [], \"comment\": 1e999}", "",
                "not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        BadCase{"no object list", "{}", "/objects", "missing required list"},
        BadCase{"unknown scene key", R"({"objects": [], "stuff": 1})", "/stuff", "unknown key"},
        BadCase{"object without a name", R"({"objects": [{}]})", "/objects/0", "missing required key 'name'"},
        BadCase{"unknown class", wrap(R"({"type": "Nope"})"), "/objects/1/components/0/type",
                "unknown component class 'Nope'"},
        BadCase{"unknown field", wrap(R"({"type": "Fields", "required": "", "iCuont": 1})"),
                "/objects/1/components/0/iCuont", "unknown field 'iCuont' of Fields"},
        BadCase{"missing required field", wrap(R"({"type": "Fields"})"), "/objects/1/components/0",
                "missing required field 'required'"},
        BadCase{"wrong type", wrap(R"({"type": "Fields", "required": "", "fSpeed": "fast"})"),
                "/objects/1/components/0/fSpeed", "expected a number, got a string"},
        BadCase{"integer out of range", wrap(R"({"type": "Fields", "required": "", "iCount": 3000000000})"),
                "/objects/1/components/0/iCount", "out of range"},
        BadCase{"not an enum value", wrap(R"({"type": "Fields", "required": "", "eMood": "angry"})"),
                "/objects/1/components/0/eMood", "not a value of Mood"},
        BadCase{"dangling object", wrap(R"({"type": "Fields", "required": "", "objTarget": "Nobody"})"),
                "/objects/1/components/0/objTarget", "no object at 'Nobody'"},
        BadCase{"component missing there", wrap(R"({"type": "Fields", "required": "", "thisCamera": "Kid"})"),
                "/objects/1/components/0/thisCamera", "no component of the field's type"},
        BadCase{"unknown sprite", wrap(R"({"type": "SpriteRenderer", "sprite": "ghost"})"),
                "/objects/1/components/0/sprite", "no sprite named 'ghost'"},
        BadCase{
            "unknown operation",
            wrap(
                R"({"type": "Button", "onClick": [{"target": "/Cam", "component": "Camera", "op": "Fly"}]})"),
            "/objects/1/components/0/onClick/0/op", "Camera has no operation named 'Fly'"},
        BadCase{
            "missing argument",
            wrap(
                R"({"type": "Fields", "required": ""}, {"type": "Button", "onClick": [{"target": ".", "component": "Fields", "op": "Hit"}]})"),
            "/objects/1/components/1/onClick/0", "Hit needs an argument"},
        BadCase{"unknown prefab", R"({"objects": [{"prefab": "Ghost"}]})", "/objects/0/prefab",
                "no prefab named 'Ghost'"},
        BadCase{"a prefab is a name, not a path", R"({"objects": [{"prefab": "../scenes/Bad"}]})",
                "/objects/0/prefab", "no prefab named '../scenes/Bad'"},
        BadCase{"slash in a name", R"({"objects": [{"name": "a/b"}]})", "/objects/0/name",
                "cannot contain '/'"}),
    [](const auto& p) { return hhtest::CaseName(p.param.what); });

// A scene file as large as a big level is parsed into an arena of its own (a few kilobytes are
// not), its objects read one root at a time as each is built: it reads the same, loading it again
// frees the copy before, and a fault near its end is refused with nothing half-built and the
// engine able to load again, even when an object before it is at fault too. The arenas free a tree
// read whole with the strings too long to be kept inside their nodes, and walk one whose first
// value of a key was replaced or that the library's parser read; a root object's list may be
// longer than an arena's block; a call between two roots resolves after the first one's tree is
// gone: every way is loaded twice here (the sanitizer build tells a string freed twice or never).
TEST(Loader, ALargeSceneFileReadsAsASmallOneDoes) {
    const std::string longText(300, 'x');  // a string longer than any kept inside its node
    std::string objects = R"({"name": "Cam", "components": [{"type": "Camera"}]})";
    // Together with Cam this gives 2001 roots. iCount repeats the number in the name, so a check
    // of /o1999 also shows that the values were not shifted between objects.
    for (int i = 0; i < 2000; ++i)
        objects += R"(, {"name": "o)" + std::to_string(i) +
                   R"(", "components": [{"type": "Fields", "required": "r", "strName": ")" + longText +
                   R"(", "LIST_ID": ["a", "b"], "iCount": )" + std::to_string(i) + "}]}";
    const std::string big = R"({"objects": [)" + objects + "]}";
    // Guards the test itself: the text must stay above 524288 bytes to count as large. The 2000
    // strings of 300 characters alone come to 600000.
    ASSERT_GT(big.size(), size_t{512} << 10);
    // Roots whose own keys are given twice, whose list outgrows a block, and one that calls another.
    std::string many = R"("a")";
    // Adds 199999 entries to the first one, which makes the list of 200000 that the size check
    // below expects.
    for (int i = 1; i < 200000; ++i) many += R"(,"a")";
    const std::string rootsTwice =
        R"({"objects": [{"name": "First", "name": "Caller", "components": [{"type": "Button", "onClick": [{"target": "/o1999", "component": "Fields", "op": "Hit", "arg": 2}]}, {"type": "Fields", "required": "r", "strName": ")" +
        longText + R"(", "strName": ")" + longText + R"(!", "LIST_ID": [)" + many + "]}]}, " + objects + "]}";
    // The same objects, with a comment whose keys are long, whose first "note" is replaced, or
    // with a number beyond 64 bits, which only the library reads.
    const std::string longKeys =
        R"({"comment": {")" + longText + R"(": ")" + longText + R"("}, "objects": [)" + objects + "]}";
    // The first "note" is a list that holds a long string and the second a plain string, so
    // replacing the value has to release the nested string as well.
    const std::string twice = R"({"comment": {"note": [")" + longText + R"("], "note": ")" + longText +
                              R"("}, "objects": [)" + objects + "]}";
    // 18446744073709551616 is 2 to the power 64, one more than the largest unsigned 64-bit value.
    const std::string library =
        R"({"comment": [18446744073709551616, ")" + longText + R"("], "objects": [)" + objects + "]}";
    // And a list longer than one of the arena's blocks holds.
    std::string zeros = "0";
    for (int i = 1; i < 600000; ++i) zeros += ",0";
    const std::string longList = R"({"comment": [)" + zeros + R"(], "objects": [)" + objects + "]}";
    hhtest::EngineFixture f;
    f.scene("Big", big);
    f.scene("LongList", longList);
    f.scene("LongKeys", longKeys);
    f.scene("Twice", twice);
    f.scene("Library", library);
    f.scene("RootsTwice", rootsTwice);
    // Cuts off the last two characters, "]}", so the 2001 objects are all complete and the fault
    // shows only at the very end.
    f.scene("Broken", big.substr(0, big.size() - 2));
    // The first object has an unknown key and the closing brace of the file is missing. The error
    // expected below is the one about the JSON, not the one about the key "bad".
    f.scene("BrokenTwice", R"({"objects": [{"name": "x", "bad": 1}, )" + objects + "]");
    f.scene("Small", R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    eng::Engine& e = f.start();
    // Big is loaded twice in a row and the others in two rounds, so a scene is replaced both by
    // itself and by one of another shape.
    for (const char* scene : {"Big", "Big", "LongList", "LongKeys", "Twice", "Library", "RootsTwice",
                              "LongList", "LongKeys", "Twice", "Library", "RootsTwice"}) {
        SCOPED_TRACE(scene);
        e.LoadScene(scene);
        const bool caller = std::string(scene) == "RootsTwice";
        // The count would grow from load to load if the scene before were not removed. RootsTwice
        // has one root more, the caller.
        ASSERT_EQ(e.roots().size(), caller ? 2002u : 2001u);
        auto* last = e.Find("/o1999")->GetComponent<Fields>();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->iCount, 1999);
        EXPECT_EQ(last->strName, longText);
        EXPECT_EQ(last->LIST_ID, (std::vector<std::string>{"a", "b"}));
        if (!caller) continue;
        auto* first = e.Find("/Caller")->GetComponent<Fields>();
        ASSERT_TRUE(first);
        // The last value of a repeated key wins: the object is called "Caller" and not "First",
        // and its string ends in "!".
        EXPECT_EQ(first->strName, longText + "!");
        EXPECT_EQ(first->LIST_ID.size(), 200000u);
        e.Find("/Caller")->GetComponent<eng::Button>()->Click();
        // Each load makes a new /o1999, so hits is 2 after the one click and does not add up over
        // the two rounds.
        EXPECT_EQ(last->hits, 2);
    }
    for (const char* scene : {"Broken", "BrokenTwice"}) {
        std::string msg;
        try {
            e.LoadScene(scene);
        } catch (const eng::FatalContentError& err) {
            msg = err.message;
        }
        EXPECT_EQ(msg.rfind("content/scenes/" + std::string(scene) + ".json: not valid JSON", 0), 0u) << msg;
    }
    // The small scene has a single root, so a count of 1 shows that the two failed loads left
    // nothing behind.
    e.LoadScene("Small");
    EXPECT_EQ(e.roots().size(), 1u);
}

// A scene of several files: SCENE.json lists its parts, read from SCENE/ in that order.
TEST(Loader, SceneOfSeveralFilesMergesInTheDeclaredOrder) {
    hhtest::EngineFixture f;
    f.scene("S", R"({"comment": "two parts", "parts": ["second", "first"]})");
    f.scene(
        "S/first",
        R"({"objects": [{"name": "A", "components": [{"type": "Fields", "required": "", "objTarget": "/B"}]}]})");
    f.scene("S/second", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    std::vector<std::string> names;
    for (auto* r : e.roots()) names.push_back(r->name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(e.Find("/A")->GetComponent<Fields>()->objTarget.get(), e.Find("/B"));  // across files
    // Read alone, S/first would have a dangling path to /B. An empty result shows that the check
    // takes the parts together with their main file.
    EXPECT_TRUE(eng::checkContent(e).empty());
}

struct PartsCase {
    const char* what;
    std::string main;
    std::vector<std::pair<std::string, std::string>> parts;  // S/NAME.json and its text
    // Holds the whole start of the message, because the fault may belong either to the main file
    // S.json or to one of the parts.
    const char* where;                                       // "file: path: " the message starts with
    const char* problem;
};

class SceneParts : public ::testing::TestWithParam<PartsCase> {};

// Writes S.json and then each part below S/, and expects the error to name the file in which the
// fault was written. The roots must stay empty even when an earlier part was good.
TEST_P(SceneParts, ErrorsNameThePartFile) {
    hhtest::EngineFixture f;
    f.scene("S", GetParam().main);
    for (auto& [name, text] : GetParam().parts) f.scene("S/" + name, text);
    eng::Engine& e = f.start();
    std::string msg;
    try {
        e.LoadScene("S");
    } catch (const eng::FatalContentError& err) {
        msg = err.message;
    }
    ASSERT_FALSE(msg.empty()) << GetParam().what << ": loaded without an error";
    EXPECT_EQ(msg.rfind(GetParam().where, 0), 0u) << msg;
    EXPECT_NE(msg.find(GetParam().problem), std::string::npos) << msg;
    EXPECT_EQ(e.roots().size(), 0u) << "nothing half-built";
}

// Paths count within the part's own file: in the first case the faulty object is the third of the
// merged scene, after A and Cam, but the second in b.json, so the message says /objects/1. Faults
// in the list itself are reported at its entry, as /parts/1 for the second name.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneParts,
    ::testing::Values(
        PartsCase{"bad field in a part",
                  R"({"parts": ["a", "b"]})",
                  {{"a", R"({"objects": [{"name": "A"}]})"},
                   {"b", wrap(R"({"type": "Fields", "required": "", "fSpeed": "x"})")}},
                  "content/scenes/S/b.json: /objects/1/components/0/fSpeed: ",
                  "expected a number"},
        PartsCase{
            "dangling path in a part, resolved after all parts",
            R"({"parts": ["a", "b"]})",
            {{"a",
              R"({"objects": [{"name": "A", "components": [{"type": "Fields", "required": "", "objTarget": "/Nobody"}]}]})"},
             {"b", R"({"objects": [{"name": "B"}]})"}},
            "content/scenes/S/a.json: /objects/0/components/0/objTarget: ",
            "no object at '/Nobody'"},
        PartsCase{"part not valid JSON",
                  R"({"parts": ["a"]})",
                  {{"a", "{"}},
                  "content/scenes/S/a.json: ",
                  "not valid JSON"},
        PartsCase{"missing part file",
                  R"({"parts": ["a", "gone"]})",
                  {{"a", R"({"objects": []})"}},
                  "content/scenes/S.json: /parts/1: ",
                  "no part file content/scenes/S/gone.json"},
        PartsCase{"part listed twice",
                  R"({"parts": ["a", "a"]})",
                  {{"a", R"({"objects": []})"}},
                  "content/scenes/S.json: /parts/1: ",
                  "listed twice"},
        PartsCase{"a part is a name, not a path",
                  R"({"parts": ["../Other"]})",
                  {},
                  "content/scenes/S.json: /parts/0: ",
                  "not a path"},
        PartsCase{"a file of the folder left out of the list",
                  R"({"parts": ["a"]})",
                  {{"a", R"({"objects": []})"}, {"b", R"({"objects": []})"}},
                  "content/scenes/S.json: /parts: ",
                  "content/scenes/S/b.json is not listed"},
        PartsCase{"parts only in the main file",
                  R"({"parts": ["a"]})",
                  {{"a", R"({"objects": [], "parts": []})"}},
                  "content/scenes/S/a.json: /parts: ",
                  "unknown key"}));

// A prefab in a folder, with a repeated class, a child to fill and a path into the scene.
const char* kPanel = R"({"name": "Panel", "components": [
    {"type": "Fields", "required": "p", "iCount": 1, "objTarget": "Kid"},
    {"type": "SpriteRenderer", "sortingOrder": 1}, {"type": "SpriteRenderer", "sortingOrder": 2},
    {"type": "Button", "onClick": [{"target": "scene:/Cam", "component": "Fields", "op": "Hit", "arg": 2}]}],
  "children": [{"name": "Kid", "components": [{"type": "SpriteRenderer"}], "children": [{"name": "Inside"}]}]})";

TEST(Loader, PrefabInstancesSetFieldsEditObjectsAndAddChildren) {
    hhtest::EngineFixture f;
    f.prefab("kit/Panel", kPanel);
    f.prefab("kit/Hit", R"({"name": "Hit", "components": [{"type": "Fields", "required": "h"}],
        "children": [{"name": "Inner", "components": [{"type": "Fields", "required": "i", "objTarget": "scene:/Cam"}]}]})");
    // This prefab's root is itself an instance of kit/Panel. It changes iCount from 1 to 5 and
    // leaves the panel's other values alone, which /B below relies on.
    f.prefab("kit/Wrapper",
             R"({"prefab": "kit/Panel", "name": "Wrapper", "set": {"Fields": {"iCount": 5}}})");
    // Cam carries a Fields because the panel's button calls Hit on the one at "scene:/Cam". In
    // instance A, "set" changes components the prefab already has, "edit" reaches objects below
    // its root by path, and "add": true lets a second Fields join the first.
    f.scene("S", R"({"objects": [
        {"name": "Cam", "components": [{"type": "Camera"}, {"type": "Fields", "required": ""}]},
        {"prefab": "kit/Panel", "name": "A", "position": [1, 2],
         "set": {"Fields": {"iCount": 7, "objTarget": "/Cam", "enabled": false}, "SpriteRenderer[1]": {"sortingOrder": 9}},
         "edit": {"Kid": {"position": [3, 0], "set": {"SpriteRenderer": {"sortingOrder": 4}}},
                  "Kid/Inside": {"children": [{"prefab": "kit/Hit", "name": "Added"}]}},
         "components": [{"type": "Fields", "add": true, "required": "second"}]},
        {"prefab": "kit/Wrapper", "name": "B", "set": {"Fields": {"strName": "b"}}}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    eng::GameObject* a = e.Find("/A");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->local().localPosition.x, 1);
    std::vector<Fields*> fields;
    std::vector<eng::SpriteRenderer*> sprites;
    // GetComponent returns a single component, so the loop collects all Fields and
    // SpriteRenderers, in component order, to tell the repeated ones apart.
    for (auto& c : a->components()) {
        if (auto* fc = dynamic_cast<Fields*>(c.get())) fields.push_back(fc);
        if (auto* sc = dynamic_cast<eng::SpriteRenderer*>(c.get())) sprites.push_back(sc);
    }
    ASSERT_EQ(fields.size(), 2u);  // the prefab's, changed, and the one the instance adds
    // Set by the instance over the prefab's 1, while "required", which the instance does not
    // mention, keeps the prefab's "p".
    EXPECT_EQ(fields[0]->iCount, 7);
    EXPECT_EQ(fields[0]->required, "p");
    EXPECT_FALSE(fields[0]->enabled());
    EXPECT_EQ(fields[0]->objTarget.get(), e.Find("/Cam")) << "the instance's path wins over the prefab's";
    EXPECT_EQ(fields[1]->required, "second");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->sortingOrder, 1);
    // Indexes start at zero, so "SpriteRenderer[1]" is the second one: it goes from 2 to 9 and the
    // first keeps its 1.
    EXPECT_EQ(sprites[1]->sortingOrder, 9);
    EXPECT_FLOAT_EQ(e.Find("/A/Kid")->local().localPosition.x, 3);
    EXPECT_EQ(e.Find("/A/Kid")->GetComponent<eng::SpriteRenderer>()->sortingOrder, 4);
    // Inside a prefab, "scene:/Cam" is the scene's object; the button's call reaches it.
    EXPECT_EQ(e.Find("/A/Kid/Inside/Added/Inner")->GetComponent<Fields>()->objTarget.get(), e.Find("/Cam"));
    // The call was written in the prefab, but its target is in the scene, so the hits are counted
    // on /Cam and not on the panel's own Fields.
    a->GetComponent<eng::Button>()->Click();
    EXPECT_EQ(e.Find("/Cam")->GetComponent<Fields>()->hits, 2);
    // A prefab whose root is an instance of another, changed again by its own instance.
    EXPECT_EQ(e.Find("/B")->GetComponent<Fields>()->iCount, 5);
    // The two changes add up: the wrapper's iCount of 5 remains although the instance sets strName
    // on the same component.
    EXPECT_EQ(e.Find("/B")->GetComponent<Fields>()->strName, "b");
    // A relative path resolves within its own instance, so B's panel points at /B/Kid and not at
    // the child of A.
    EXPECT_EQ(e.Find("/B")->GetComponent<Fields>()->objTarget.get(), e.Find("/B/Kid"));
    EXPECT_TRUE(eng::checkContent(e).empty());
}

struct InstanceCase {
    const char* what;
    // Goes into the scene text as it is, as one complete JSON object without a comma. As the
    // second object it accounts for the "/objects/1" in the expected messages.
    std::string instance;  // the second object of the scene, after /Cam
    const char* where;     // "file: path: " the message starts with
    const char* problem;
};

class PrefabInstances : public ::testing::TestWithParam<InstanceCase> {};

// Checks that a wrong override is refused with the place where it was written: the scene for an
// instance's own keys, the prefab file for a fault inside the prefab.
TEST_P(PrefabInstances, RefuseWhatTheyCannotMean) {
    hhtest::EngineFixture f;
    f.prefab("kit/Panel", kPanel);
    // The prefab has a field path that starts with "/", although an object called /Cam does exist
    // in the scene. It must still be refused, since a prefab has to write "scene:/Cam" to mean
    // that object.
    f.prefab("kit/Slash",
             R"({"name": "Slash", "components": [{"type": "Fields", "required": "", "objTarget": "/Cam"}]})");
    f.scene(
        "S",
        R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "Fields", "required": ""}]}, )" +
            GetParam().instance + "]}");
    eng::Engine& e = f.start();
    std::string msg;
    try {
        e.LoadScene("S");
    } catch (const eng::FatalContentError& err) {
        msg = err.message;
    }
    ASSERT_FALSE(msg.empty()) << GetParam().what << ": loaded without an error";
    EXPECT_EQ(msg.rfind(GetParam().where, 0), 0u) << msg;
    EXPECT_NE(msg.find(GetParam().problem), std::string::npos) << msg;
}

// The panel's root has two SpriteRenderers, with indexes 0 and 1, so the bare class name is
// ambiguous and "[2]" is one too far. The kit/Slash case reports /components/0/objTarget, counted
// from the prefab's root, with no /objects/1 before it.
INSTANTIATE_TEST_SUITE_P(
    Overrides, PrefabInstances,
    ::testing::Values(
        InstanceCase{"writing a class again instead of setting it",
                     R"({"prefab": "kit/Panel", "components": [{"type": "Fields", "required": "x"}]})",
                     "content/scenes/S.json: /objects/1/components/0: ",
                     "already has a Fields: change its fields with \"set\""},
        InstanceCase{
            "the same in an edit",
            R"({"prefab": "kit/Panel", "edit": {"Kid": {"components": [{"type": "SpriteRenderer"}]}}})",
            "content/scenes/S.json: /objects/1/edit/Kid/components/0: ", "already has a SpriteRenderer"},
        InstanceCase{"a class that repeats, without an index",
                     R"({"prefab": "kit/Panel", "set": {"SpriteRenderer": {"sortingOrder": 3}}})",
                     "content/scenes/S.json: /objects/1/set/SpriteRenderer: ",
                     "has 2 SpriteRenderer components: name one as"},
        InstanceCase{
            "an index past the last", R"({"prefab": "kit/Panel", "set": {"SpriteRenderer[2]": {}}})",
            "content/scenes/S.json: /objects/1/set/SpriteRenderer[2]: ", "has 2 SpriteRenderer components"},
        InstanceCase{"a bad index", R"({"prefab": "kit/Panel", "set": {"SpriteRenderer[x]": {}}})",
                     "content/scenes/S.json: /objects/1/set/SpriteRenderer[x]: ",
                     "expected \"Class\" or \"Class[index]\""},
        InstanceCase{"a class the object lacks", R"({"prefab": "kit/Panel", "set": {"Camera": {}}})",
                     "content/scenes/S.json: /objects/1/set/Camera: ", "has no Camera"},
        InstanceCase{
            "an unknown field", R"({"prefab": "kit/Panel", "set": {"Fields": {"iCuont": 1}}})",
            "content/scenes/S.json: /objects/1/set/Fields/iCuont: ", "unknown field 'iCuont' of Fields"},
        InstanceCase{"a wrong value", R"({"prefab": "kit/Panel", "set": {"Fields": {"iCount": "many"}}})",
                     "content/scenes/S.json: /objects/1/set/Fields/iCount: ", "expected an integer"},
        InstanceCase{"an edit of an object the prefab lacks",
                     R"({"prefab": "kit/Panel", "edit": {"Kid/Nobody": {}}})",
                     "content/scenes/S.json: /objects/1/edit/Kid/Nobody: ",
                     "the prefab has no object at 'Kid/Nobody'"},
        InstanceCase{"an unknown key of an edit",
                     R"({"prefab": "kit/Panel", "edit": {"Kid": {"name": "x"}}})",
                     "content/scenes/S.json: /objects/1/edit/Kid/name: ", "unknown key 'name' of an edit"},
        InstanceCase{"set on an object that is no instance", R"({"name": "X", "set": {}})",
                     "content/scenes/S.json: /objects/1/set: ", "this object has no 'prefab'"},
        InstanceCase{"a path from the prefab's root where the scene was meant", R"({"prefab": "kit/Slash"})",
                     "content/prefabs/kit/Slash.json: /components/0/objTarget: ",
                     "'scene:/Cam' names an object of the scene"},
        InstanceCase{
            "a scene path that does not lead anywhere",
            R"({"prefab": "kit/Panel", "set": {"Fields": {"objTarget": "scene:/Nobody"}}})",
            "content/scenes/S.json: /objects/1/set/Fields/objTarget: ", "no object at 'scene:/Nobody'"},
        InstanceCase{"a prefab folder is no way out", R"({"prefab": "kit/../../scenes/S"})",
                     "content/scenes/S.json: /objects/1/prefab: ", "no prefab named"}));

// LoadScene throws at a fault, but checkContent goes through scenes and prefabs and returns the
// problems as a list, so one bad file does not hide the next. Good adds nothing to it.
TEST(Loader, CheckContentListsEveryBadFile) {
    hhtest::EngineFixture f;
    f.scene("Good", R"({"objects": []})");
    f.scene("Bad1", R"({"objects": [{"name": 3}]})");
    f.prefab("Bad2", R"({"name": "P", "components": [{"type": "Nope"}]})");
    f.scene("Orphan/room_1", R"({"objects": []})");
    eng::Engine& e = f.start();
    const auto problems = eng::checkContent(e);
    // An assert, because the checks below index the list. They also fix the order: the folder of
    // parts without a main file, then the scene, then the prefab.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("content/scenes/Orphan/: scene parts without content/scenes/Orphan.json"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("content/scenes/Bad1.json: /objects/0/name"), std::string::npos)
        << problems[1];
    EXPECT_NE(problems[2].find("content/prefabs/Bad2.json: /components/0/type"), std::string::npos)
        << problems[2];
}

}  // namespace

namespace {

// Sprite definitions are read while the engine is constructed, so the engine is made by hand here,
// with the expected error thrown by the constructor itself.
TEST(Loader, BadSpritesFileStopsTheEngineCleanly) {
    hhtest::TempDir d;
    d.write("content/sprites.json", R"({"box": {"shape": "hexagon"}})");
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/content";
    try {
        eng::Engine e(cfg);
        FAIL() << "expected a content error";
    } catch (const eng::ContentError& err) {
        EXPECT_NE(std::string(err.what()).find("content/sprites.json: /box/shape: unknown shape 'hexagon'"),
                  std::string::npos)
            << err.what();
    }
    // The destructor does not run for an object whose constructor throws, so the pointer to the
    // current engine has to be cleared on the way out of the constructor. Otherwise it would point
    // at freed memory here.
    EXPECT_EQ(eng::Engine::currentOrNull(), nullptr);  // no engine left pointing at the one that failed
}

}  // namespace

namespace {

// SVG sprites are read when the content loads: a bad reference stops the game with the sprite,
// the key and the file, and a good one knows its size without being rasterised.
struct SvgCase {
    const char* what;
    // Spliced in as the whole value of "pic", so it must be a complete JSON object.
    const char* sprite;  // the definition of "pic"
    const char* message;
};

class SvgSprites : public ::testing::TestWithParam<SvgCase> {};

// All the files are written for each case, and the sprite definition alone decides which of them
// is read. Loading happens in the engine's constructor, so the error comes from there.
TEST_P(SvgSprites, BadReferencesAreRefusedWithFileAndPath) {
    hhtest::TempDir d;
    d.write("content/art/ok.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"/>)");
    d.write("content/art/not.svg", "<html><body>no</body></html>");
    d.write("content/art/broken.svg", "<svg width='10'");
    d.write("content/art/nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)");
    // A good drawing that exists beside the content folder: its case can fail only because the
    // path leaves the folder, not because the file is missing or broken.
    d.write("outside.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    // A folder with the name of a drawing: the path exists but has no text to read, and it must
    // give the same "cannot read" message as a missing file.
    std::filesystem::create_directories(d.path() + "/content/art/folder.svg");
    d.write("content/sprites.json", std::string(R"({"pic": )") + GetParam().sprite + "}");
    eng::EngineConfig cfg;
    cfg.contentDir = d.path() + "/content";
    try {
        eng::Engine e(cfg);
        FAIL() << "expected a content error";
    } catch (const eng::ContentError& err) {
        const std::string msg = err.what();
        EXPECT_NE(msg.find("content/sprites.json: /pic"), std::string::npos) << msg;
        EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
        // Messages name files relative to the content folder, so the temporary folder's full path
        // must not turn up anywhere in them.
        EXPECT_EQ(msg.find(d.path()), std::string::npos) << "the machine's path leaked: " << msg;
    }
}

// Each case has one fault. The "detail" case, for example, uses the good ok.svg so that only the
// value 2, above the upper bound of 1, can be refused.
INSTANTIATE_TEST_SUITE_P(
    Loader, SvgSprites,
    ::testing::Values(SvgCase{"missing", R"({"shape": "svg", "file": "art/gone.svg"})",
                              "/file: cannot read art/gone.svg"},
                      SvgCase{"a folder", R"({"shape": "svg", "file": "art/folder.svg"})",
                              "/file: cannot read art/folder.svg"},
                      SvgCase{"outside", R"({"shape": "svg", "file": "../outside.svg"})",
                              "/file: \"../outside.svg\" leaves the content folder"},
                      SvgCase{"absolute", R"({"shape": "svg", "file": "/etc/passwd"})",
                              "is not a path below the content folder"},
                      SvgCase{"no file", R"({"shape": "svg"})", "an svg sprite needs 'file'"},
                      SvgCase{"not svg", R"({"shape": "svg", "file": "art/not.svg"})",
                              "art/not.svg: not an SVG document (its root is <html>)"},
                      SvgCase{"broken", R"({"shape": "svg", "file": "art/broken.svg"})",
                              "art/broken.svg: not an SVG document"},
                      SvgCase{"no size", R"({"shape": "svg", "file": "art/nosize.svg"})",
                              "art/nosize.svg: the SVG names no size"},
                      SvgCase{"detail", R"({"shape": "svg", "file": "art/ok.svg", "detail": 2})",
                              "/pic/detail: between 0.1 and 1"}),
    [](const ::testing::TestParamInfo<SvgCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "a folder"
        // becomes "a_folder". Only spaces are replaced: a new case with other punctuation in its
        // text would not get a valid name, and two equal texts would clash.
        std::string n = p.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// Three ways to a size: a width of "64px" counts as 64, a viewBox of "0 0 120, 80" gives 120 by 80
// even with the comma, and an explicit "size" of 10 by 20 wins over the drawing's own 64 by 32.
TEST(Loader, SvgSpritesTakeTheirSizeFromTheDrawing) {
    hhtest::TempDir d;
    d.write("content/art/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64px" height="32"/>)");
    d.write("content/art/b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120, 80"/>)");
    d.write("content/sprites.json", R"({"a": {"shape": "svg", "file": "art/a.svg"},
                                        "b": {"shape": "svg", "file": "art/b.svg"},
                                        "c": {"shape": "svg", "file": "art/a.svg", "size": [10, 20]}})");
    // The assets are loaded on their own here, without an engine around them.
    eng::Assets assets;
    assets.load(d.path() + "/content");
    ASSERT_NE(assets.sprite("a"), nullptr);
    EXPECT_EQ(assets.sprite("a")->size, (eng::Vec2{64, 32}));
    EXPECT_EQ(assets.sprite("b")->size, (eng::Vec2{120, 80}));
    EXPECT_EQ(assets.sprite("c")->size, (eng::Vec2{10, 20}));
    ASSERT_TRUE(assets.sprite("a")->svg);
    EXPECT_NE(assets.sprite("a")->svg->find("<svg"), std::string::npos);
}

// The drawings are read beside the rest of the loading, yet the error is the one reading each in
// its turn would meet first: the first broken drawing, before anything wrong after it in the
// definitions, in sounds.json or in the records; and a later broken drawing after an earlier error.
TEST(Loader, TheFirstProblemInOrderIsReportedWhileDrawingsAreReadAside) {
    struct Case {
        const char* what;
        int broken;               // the index of the broken drawing, -1 none
        // Written as a key with its value and no comma, which is added when it is appended after
        // the last drawing.
        const char* laterSprite;  // a definition after every drawing ("" none)
        bool badSound, badRecord;
        int badDetail;  // the index of a drawing with a bad detail, -1 none
        const char* message;
    };
    // The expected message follows the order of the definitions: with drawing 90 broken and a bad
    // detail on 40, the detail is reported because 40 comes first. When drawing 40 has both
    // faults, its file is reported before its detail.
    const Case cases[] = {
        {"a drawing, then a bad definition", 70, R"("zz": {"shape": "blob"})", false, false, -1,
         "/d070/file: art/d070.svg: not an SVG document"},
        {"a drawing, then a bad sound", 5, "", true, false, -1,
         "/d005/file: art/d005.svg: not an SVG document"},
        {"a drawing, then a bad record", 119, "", false, true, -1,
         "/d119/file: art/d119.svg: not an SVG document"},
        {"a bad detail before a broken drawing", 90, "", false, false, 40, "/d040/detail: between 0.1 and 1"},
        {"a broken drawing before its own bad detail", 40, "", false, false, 40,
         "/d040/file: art/d040.svg: not an SVG document"},
        {"a bad definition, then a bad sound", -1, R"("zz": {"shape": "blob"})", true, false, -1,
         "/zz/shape: unknown shape"},
        {"a bad record alone", -1, "", false, true, -1, "content/records/R.json: /type: unknown record type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hhtest::TempDir d;
        std::string sprites = "{";
        for (int i = 0; i < 120; ++i) {
            char name[8];
            // Three digits keep the order by name equal to the order by number, d002 before d010,
            // and put every drawing before "zz". The longest text, "d119", fits the 8 bytes with
            // its end mark.
            std::snprintf(name, sizeof name, "d%03d", i);
            // The broken drawing has a good root with a size, but its <g> is never closed, so
            // reading the root tag alone would not reveal the fault.
            d.write(std::string("content/art/") + name + ".svg",
                    i == c.broken
                        ? "<svg width='10' height='10'><g></svg>"
                        : R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect/></svg>)");
            sprites += std::string(i ? "," : "") + "\"" + name + R"(": {"shape": "svg", "file": "art/)" +
                       name + ".svg\"" + (i == c.badDetail ? R"(, "detail": 5)" : "") + "}";
        }
        if (*c.laterSprite) sprites += std::string(",") + c.laterSprite;
        d.write("content/sprites.json", sprites + "}");
        d.write("content/sounds.json", c.badSound ? R"({"s": {"wave": "hum"}})" : "{}");
        // Both records are bad, S not even being JSON, yet the case with no other fault expects
        // the message about R, the first of the two.
        if (c.badRecord) {
            d.write("content/records/R.json", R"({"type": "NoSuchRecord"})");
            d.write("content/records/S.json", "{not json");
        }
        // The same first error must come out whether the drawings' text is kept or let go after
        // the checks.
        for (bool keep : {true, false}) {
            eng::EngineConfig cfg;
            cfg.contentDir = d.path() + "/content";
            cfg.keepDrawings = keep;
            try {
                eng::Engine e(cfg);
                // ADD_FAILURE records the failure and lets the loop go on to the remaining cases,
                // whereas FAIL would leave the test at the first one.
                ADD_FAILURE() << "expected a content error";
            } catch (const eng::ContentError& err) {
                EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
            }
        }
    }
}

// A run that never rasterises keeps no drawing, but every size and check; the window keeps each
// drawing's text for its rasteriser.
TEST(Loader, DrawingsAreKeptOnlyWhereTheyAreDrawn) {
    hhtest::TempDir d;
    std::string sprites = "{";
    for (int i = 0; i < 80; ++i) {
        const std::string n = std::to_string(i);
        // Every drawing has its own width, 10 + i, so a size that ended up on the wrong sprite
        // would be noticed: s3 must be 13 by 20.
        d.write("content/art/" + n + ".svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" +
                                                 std::to_string(10 + i) + R"(" height="20"><rect/></svg>)");
        sprites +=
            std::string(i ? "," : "") + "\"s" + n + R"(": {"shape": "svg", "file": "art/)" + n + ".svg\"}";
    }
    d.write("content/sprites.json",
            sprites + R"(, "sized": {"shape": "svg", "file": "art/3.svg", "size": [7, 9]}})");
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "let go");
        eng::EngineConfig cfg;
        cfg.contentDir = d.path() + "/content";
        cfg.keepDrawings = keep;
        eng::Engine e(cfg);
        for (int i = 0; i < 80; ++i) {
            const eng::Sprite* s = e.assets.sprite("s" + std::to_string(i));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->size, (eng::Vec2{10.0f + i, 20}));
            // Without keepDrawings the text pointer is null, so code that uses svg has to test it
            // first; the size beside it is valid either way.
            EXPECT_EQ(static_cast<bool>(s->svg), keep);
            if (keep) {
                EXPECT_NE(s->svg->find("<rect/>"), std::string::npos);
            }
        }
        // It shares 3.svg with s3, but its own "size" replaces the 13 by 20 of the drawing.
        EXPECT_EQ(e.assets.sprite("sized")->size, (eng::Vec2{7, 9}));
    }
}

// However the file writes its root, the kept document starts with a plain `<svg`, carries one
// double-quoted viewBox and no aspect or size of its own, and keeps the drawing itself as written.
TEST(Loader, PreparedSvgRootsAreNormalised) {
    struct Case {
        const char* what;
        std::string text;
        // The leading space belongs to the match: it makes sure the attribute stands apart from
        // what comes before it.
        const char* viewBox;
        const char* keeps;
    };
    // The second case is written in single quotes, with "10px" read as 10. Its id holds a double
    // quote, which must become &quot; once the value is put in double quotes. In the third the
    // &amp; must stay as it is and not be escaped a second time.
    for (const Case& c : {
             Case{"sized", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"><rect/></svg>)",
                  R"( viewBox="0 0 64 32")", "<rect/></svg>"},
             Case{"prolog, comment, single quotes and line breaks",
                  "<?xml version='1.0'?>\n<!-- made by hand -->\n<svg\n  xmlns='http://www.w3.org/2000/svg'\n"
                  "  width='10px'\theight = '20' preserveAspectRatio='xMidYMid'\n  id='a\"b'><g/></svg>\n",
                  R"( viewBox="0 0 10 20")", R"( id="a&quot;b")"},
             Case{"own viewBox", R"(<svg viewBox='0 0 120, 80' data-x="a &amp; b"/>)",
                  R"( viewBox="0 0 120, 80")", R"( data-x="a &amp; b")"},
         }) {
        SCOPED_TRACE(c.what);
        eng::Vec2 size;
        std::string out, error;
        ASSERT_TRUE(eng::prepareSvg(c.text, size, out, error)) << error;
        EXPECT_EQ(out.compare(0, 4, "<svg"), 0) << out;
        // Takes the first ">" as the end of the root tag, so a case whose root has a ">" inside an
        // attribute value would be cut short here.
        const size_t tagEnd = out.find('>');
        const std::string tag = out.substr(0, tagEnd);
        EXPECT_NE(tag.find(c.viewBox), std::string::npos) << out;
        // The first and the last match are at the same place, so the attribute occurs exactly
        // once; a second one would make the document invalid XML.
        EXPECT_EQ(tag.find("viewBox"), tag.rfind("viewBox")) << out;
        // Searched in the root tag only, since elements inside the drawing may well have a width
        // of their own.
        EXPECT_EQ(tag.find("width"), std::string::npos) << out;
        EXPECT_EQ(tag.find("height"), std::string::npos) << out;
        EXPECT_NE(tag.find(R"( preserveAspectRatio="none")"), std::string::npos) << out;
        EXPECT_EQ(tag.find("preserveAspectRatio"), tag.rfind("preserveAspectRatio")) << out;
        EXPECT_NE(out.find(c.keeps), std::string::npos) << out;
        // The prepared text must also be drawable: this asks for a band of a 100 by 100 picture
        // and expects it not to be empty.
        EXPECT_FALSE(eng::svgBandAtSize(out, 100, 100, 10, 20).empty()) << out;
        const std::string sized = "<svg width=\"7\" height=\"9\" ";
        // The new size goes in directly after "<svg". That works only because the prepared root
        // starts with exactly those characters and has no width or height left that would then
        // appear twice.
        EXPECT_EQ(eng::svgAtSize(out, 7, 9).compare(0, sized.size(), sized), 0) << out;
    }
}

}  // namespace
