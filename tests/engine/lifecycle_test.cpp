// The order in which the engine calls the lifecycle hooks.
#include <gtest/gtest.h>

#include "engine/registry.h"
#include "support/case_name.h"
#include "support/temp_content.h"

namespace {

// Shared by every Probe in the file and kept outside the components, so that hooks run during
// removal can still be read afterwards. It outlives each test, so a test that uses Probe clears it
// before the part it checks.
std::vector<std::string> g_log;

class Probe : public eng::Component {
  public:
    std::string tag;
    bool deactivateSelfInAwake = false;
    void Awake() override {
        g_log.push_back(tag + ".created");
        // Runs inside the creation hook, before this component is enabled. The last scene case
        // below shows the effect: neither "a.enabled" nor any hook of the next component, b,
        // follows.
        if (deactivateSelfInAwake) gameObject()->SetActive(false);
    }
    void OnEnable() override { g_log.push_back(tag + ".enabled"); }
    void Start() override { g_log.push_back(tag + ".start"); }
    void Update() override { g_log.push_back(tag + ".update"); }
    void OnDisable() override { g_log.push_back(tag + ".disabled"); }
    void OnDestroy() override { g_log.push_back(tag + ".removed"); }
};

// The strings are the JSON keys the scenes use, so they must match the keys written by P and by
// the cases below.
HH_COMPONENT(Probe) {
    c.field("tag", &Probe::tag);
    c.field("deactivateSelfInAwake", &Probe::deactivateSelfInAwake);
}

// Puts one space between entries and returns "" for an empty list, which is how a case expects
// that no hook ran.
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

struct SceneCase {
    const char* what;
    const char* objects;  // the scene's "objects" list
    int frames;
    const char* expected;
};

class LifecycleScenes : public ::testing::TestWithParam<SceneCase> {};

// The comparison is made while the fixture still holds the engine, so hooks run at its teardown
// never enter the expected string.
TEST_P(LifecycleScenes, HookSequence) {
    hhtest::EngineFixture f;
    f.scene("S", std::string("{\"objects\": ") + GetParam().objects + "}");
    eng::Engine& e = f.start();
    g_log.clear();
    e.LoadScene("S");
    f.frames(GetParam().frames);
    EXPECT_EQ(join(g_log), GetParam().expected) << GetParam().what;
}

// Builds the JSON of one Probe by joining adjacent string literals, so tag must itself be a
// literal: P("a") becomes {"type": "Probe", "tag": "a"}.
#define P(tag) "{\"type\": \"Probe\", \"tag\": \"" tag "\"}"

// In the first case loading gives "a.created a.enabled b.created b.enabled"; the first of its 2
// frames adds both starts and then both updates, and the second frame adds only the updates.
INSTANTIATE_TEST_SUITE_P(
    Trees, LifecycleScenes,
    ::testing::Values(
        SceneCase{
            "components of one object run in declared order",
            "[{\"name\": \"o\", \"components\": [" P("a") ", " P("b") "]}]", 2,
            "a.created a.enabled b.created b.enabled a.start b.start a.update b.update a.update b.update"},
        SceneCase{
            "objects run in hierarchy order, every created hook before any start",
            "[{\"name\": \"p\", \"components\": [" P(
                "p") "], \"children\": [{\"name\": \"c\", \"components\": [" P("c") "]}]},"
                                                                                    " {\"name\": \"q\", "
                                                                                    "\"components\": [" P(
                                                                                        "q") "]}]",
            1,
            "p.created p.enabled c.created c.enabled q.created q.enabled p.start c.start q.start p.update "
            "c.update q.update"},
        SceneCase{"an object inactive at load gets no hooks",
                  "[{\"name\": \"o\", \"active\": false, \"components\": [" P(
                      "a") "]}, {\"name\": \"x\", \"components\": [" P("x") "]}]",
                  1, "x.created x.enabled x.start x.update"},
        SceneCase{
            "a child of an inactive parent gets no hooks",
            "[{\"name\": \"p\", \"active\": false, \"children\": [{\"name\": \"c\", \"components\": [" P(
                "c") "]}]}]",
            1, ""},
        SceneCase{"a disabled component is created but not enabled, started or updated",
                  "[{\"name\": \"o\", \"components\": [{\"type\": \"Probe\", \"tag\": \"a\", \"enabled\": "
                  "false}, " P("b") "]}]",
                  1, "a.created b.created b.enabled b.start b.update"},
        SceneCase{"an object that deactivates itself when created gets no enabled hook",
                  "[{\"name\": \"o\", \"components\": [{\"type\": \"Probe\", \"tag\": \"a\", "
                  "\"deactivateSelfInAwake\": true}, " P("b") "]}]",
                  1, "a.created"}),
    [](const auto& p) { return hhtest::CaseName(p.param.what); });

TEST(Lifecycle, ActivationDeactivationAndRemoval) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    g_log.clear();
    auto* parent = e.CreateObject("p");
    parent->SetActive(false);
    auto* child = e.CreateObject("c", parent);
    // The tag can be set after the component is added only because the parent is inactive:
    // creation is put off until activation, so the log reads "c.created" and not ".created".
    child->AddComponent<Probe>()->tag = "c";
    EXPECT_EQ(join(g_log), "");  // inactive in the hierarchy: not created yet

    parent->SetActive(true);  // first activation: created, then enabled
    EXPECT_EQ(join(g_log), "c.created c.enabled");
    g_log.clear();
    f.frames(1);
    EXPECT_EQ(join(g_log), "c.start c.update");

    g_log.clear();
    // The disabled and enabled hooks run inside SetActive itself. The frame between the two calls
    // adds nothing, because c is inactive during it.
    parent->SetActive(false);  // an ancestor's deactivation disables
    f.frames(1);
    parent->SetActive(true);  // enabled again, never created twice, never started twice
    f.frames(1);
    EXPECT_EQ(join(g_log), "c.disabled c.enabled c.update");

    g_log.clear();
    // The refs turn false once their targets are freed, whereas the plain pointer child must not
    // be used after the next frame.
    eng::Ref<eng::GameObject> ref = child;
    eng::Ref<Probe> probe = child->GetComponent<Probe>();
    e.Destroy(child);
    EXPECT_TRUE(ref);  // destroy takes effect at the end of the frame
    EXPECT_EQ(join(g_log), "");
    f.frames(1);
    // The object is still updated in the frame that removes it, and its disabled hook comes before
    // the removal hook.
    EXPECT_EQ(join(g_log), "c.update c.disabled c.removed");
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST(Lifecycle, ComponentEnableToggleAndShutdown) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    g_log.clear();
    auto* o = e.CreateObject("o");
    // Setting the tag before attaching matters here: o is active, so attach runs the creation and
    // enabled hooks at once and they log the tag as it stands.
    auto made = std::make_unique<Probe>();
    made->tag = "a";
    auto* p = static_cast<Probe*>(o->attach(std::move(made)));
    // Toggling before the first frame gives a disabled and an enabled hook but does not use up the
    // start, which still comes once, in the frame.
    p->setEnabled(false);
    p->setEnabled(true);
    f.frames(1);
    e.shutdown();  // quitting removes everything with its hooks
    EXPECT_EQ(join(g_log), "a.created a.enabled a.disabled a.enabled a.start a.update a.disabled a.removed");
}

TEST(Lifecycle, DestroyedParentTakesItsChildren) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    auto* p = e.CreateObject("p");
    auto* c = e.CreateObject("c", p);
    eng::Ref<eng::GameObject> rc = c;
    e.Destroy(p);
    e.Destroy(c);  // both queued: freeing the parent frees the child once
    f.frames(1);
    EXPECT_FALSE(rc);
    EXPECT_EQ(e.objectCount(), 0u);
}

// Makes new objects while it is removed.
class Spawner : public eng::Component {
  public:
    // Belongs to the test and must be set before the object is removed, since the hook uses it
    // without a null check.
    std::vector<eng::Ref<eng::GameObject>>* made = nullptr;
    void OnDestroy() override {
        for (int i = 0; i < 3; ++i) made->push_back(gameObject()->engine().CreateObject("new"));
    }
};
HH_COMPONENT(Spawner) {}

TEST(Lifecycle, ObjectsMadeWhileOthersAreRemovedSurviveTheRemoval) {
    // The parent goes first and takes its children; the removal hooks that follow make new
    // objects, which may take the children's freed places. The children's own turn in the queue
    // must not remove those.
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    std::vector<eng::Ref<eng::GameObject>> made;
    auto* p = e.CreateObject("p");
    std::vector<eng::GameObject*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(e.CreateObject("c", p));
    auto* s = e.CreateObject("s");
    s->AddComponent<Spawner>()->made = &made;
    // This order is the point of the test: p is removed first and takes the kids, then s makes
    // three objects, and only then do the queue entries of the kids, already gone, get their turn.
    e.Destroy(p);
    e.Destroy(s);
    for (auto* k : kids) e.Destroy(k);
    f.frames(1);
    ASSERT_EQ(made.size(), 3u);
    for (auto& m : made) EXPECT_TRUE(m);
    // Five objects went away (p, its three kids and s) and the three new ones remain.
    EXPECT_EQ(e.objectCount(), 3u);
}

TEST(Lifecycle, AComponentEnabledLaterStartsInHierarchyOrder) {
    hhtest::EngineFixture f;
    f.scene("S", R"({"objects": [
        {"name": "a", "components": [{"type": "Probe", "tag": "a", "enabled": false}]},
        {"name": "b", "components": [{"type": "Probe", "tag": "b", "enabled": false}]},
        {"name": "c", "components": [{"type": "Probe", "tag": "c"}]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    f.frames(1);
    g_log.clear();
    e.Find("/b")->GetComponent<Probe>()->setEnabled(true);
    e.Find("/a")->GetComponent<Probe>()->setEnabled(true);
    f.frames(1);
    // The enabled hooks follow the calls, b before a, while the starts wait for the frame and
    // follow the hierarchy, a before b. c started in the earlier frame, so it is only updated.
    EXPECT_EQ(join(g_log), "b.enabled a.enabled a.start b.start a.update b.update c.update");
}

struct RootsCase {
    const char* what;
    std::vector<int> destroyed;  // of the roots r0..r5, in this order
    const char* left;
};

// The third case removes r3, r0, r5 and r2 in that order: r1 and r4 must remain, still in creation
// order, whatever order the removals came in.
TEST(Lifecycle, RemovedRootsLeaveTheOthersInOrder) {
    const RootsCase cases[] = {
        {"from the front", {0, 1}, "r2 r3 r4 r5"},
        {"from the back", {5, 4}, "r0 r1 r2 r3"},
        {"from the middle and both ends", {3, 0, 5, 2}, "r1 r4"},
        {"all", {2, 4, 0, 1, 5, 3}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so no roots are carried over from the one before.
        hhtest::EngineFixture f;
        eng::Engine& e = f.start();
        std::vector<eng::GameObject*> roots;
        for (int i = 0; i < 6; ++i) roots.push_back(e.CreateObject("r" + std::to_string(i)));
        for (int i : c.destroyed) e.Destroy(roots[static_cast<size_t>(i)]);
        f.frames(1);
        std::vector<std::string> names;
        for (auto* r : e.roots()) names.push_back(r->name);
        EXPECT_EQ(join(names), c.left);
    }
}

// An update that makes an object, takes others away and draws a frame of its own rebuilds the
// engine's list of components to update while the frame walks it: the walk goes on over the
// components it began with, each updated once if still active, and the new one starts next frame.
class Maker : public eng::Component {
  public:
    void Update() override {
        // The counter passes 2 just once, so the changes below are made in a single frame and
        // later updates do nothing.
        if (++updates_ != 2) return;  // the second frame, once all have started
        eng::Engine& e = gameObject()->engine();
        e.CreateObject("n")->AddComponent<Probe>()->tag = "n";
        // p0 and p1 stand before the maker and have already been updated in this frame; p4 stands
        // after it and loses its update.
        for (const char* gone : {"/p0", "/p1", "/p4"}) e.Find(gone)->SetActive(false);
        eng::DrawList frame;
        e.buildDrawList(frame);
    }

  private:
    int updates_ = 0;
};

TEST(Lifecycle, TheUpdateListRebuiltDuringTheUpdatesLeavesThatWalkWhole) {
    eng::EngineConfig cfg;
    // With no content folder set, the engine starts without content and the test builds its
    // objects in code.
    cfg.contentDir.clear();
    eng::Engine e(cfg);
    for (int i = 0; i < 6; ++i) {
        // The maker goes between p2 and p3, so its update runs with part of the walk done and part
        // still to come.
        if (i == 3) e.CreateObject("maker")->AddComponent<Maker>();
        e.CreateObject("p" + std::to_string(i))->AddComponent<Probe>()->tag = "p" + std::to_string(i);
    }
    e.tick();
    g_log.clear();
    e.tick();
    // (The new probe is created before its tag is set.)
    EXPECT_EQ(join(g_log),
              "p0.update p1.update p2.update .created .enabled p0.disabled p1.disabled p4.disabled p3.update "
              "p5.update");
    g_log.clear();
    e.tick();
    // n was created last, so it is updated last. It is the only one still to be started, and p0,
    // p1 and p4 remain inactive.
    EXPECT_EQ(join(g_log), "n.start p2.update p3.update p5.update n.update");
}

}  // namespace

namespace {

class Finder : public eng::Component {
  public:
    std::string look;
    bool found = false;
    // Looks the path up while the scene is still running its creation hooks and keeps the answer,
    // because the test can only ask once loading is over.
    void Awake() override { found = eng::Engine::current().Find(look) != nullptr; }
};
HH_COMPONENT(Finder) {
    c.field("look", &Finder::look);
}

TEST(Lifecycle, EveryObjectOfALoadedSceneExistsBeforeTheFirstCreationHook) {
    hhtest::EngineFixture f;
    // A is declared before B, so its hook runs first; it finds /B/Deep only if the whole tree was
    // built before any hook ran.
    f.scene("S", R"({"objects": [{"name": "A", "components": [{"type": "Finder", "look": "/B/Deep"}]},
                                 {"name": "B", "children": [{"name": "Deep"}]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    EXPECT_TRUE(e.Find("/A")->GetComponent<Finder>()->found);
}

}  // namespace
