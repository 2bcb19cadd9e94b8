// Scenes loaded in the background with held activation; survivors; prefabs and clones.
#include <gtest/gtest.h>

#include "engine/components.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/temp_content.h"

namespace {

// Content fills the fields before Awake runs, since Awake reads survive to decide whether the
// object outlives its scene. friendObj and look hold one reference to an object and one to a
// component, so that cloning can be checked for both.
class Keeper : public eng::Component {
  public:
    bool survive = false;
    eng::Ref<eng::GameObject> friendObj;
    eng::Ref<eng::SpriteRenderer> look;
    void Awake() override {
        if (survive) gameObject()->DontDestroyOnLoad();
    }
};

HH_COMPONENT(Keeper) {
    c.field("survive", &Keeper::survive);
    c.field("friendObj", &Keeper::friendObj);
    c.field("look", &Keeper::look);
}

// Manager and OldThing differ just in survive, so what becomes of each after a swap comes from
// that field and nothing else.
const char* kA = R"({"objects": [
  {"name": "Manager", "components": [{"type": "Keeper", "survive": true}]},
  {"name": "OldThing", "components": [{"type": "Keeper"}]}
]})";
const char* kB = R"({"objects": [{"name": "NewThing", "components": [{"type": "Keeper"}]}]})";

TEST(Scenes, HeldActivationStopsAtNinetyPercent) {
    hhtest::EngineFixture f;
    f.scene("A", kA);
    f.scene("B", kB);
    eng::Engine& e = f.start();
    e.LoadScene("A");
    auto load = e.LoadSceneAsync("B");
    // Held before a frame has run, so the first frame can parse B but not swap it in.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    f.frames(1);  // parsed in the background, reaching 0.9 at once
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    // Thirty more frames change nothing: the hold does not time out, and scene A stays whole
    // beside the parsed B.
    f.frames(30);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(e.Find("/OldThing"));
    EXPECT_FALSE(e.Find("/NewThing"));

    // Letting go takes effect in the next frame, where the swap, isDone and the step from 0.9 to
    // 1.0 come together.
    load->allowSceneActivation = true;
    f.frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_FALSE(e.Find("/OldThing"));  // the old scene is gone
    EXPECT_TRUE(e.Find("/Manager"));    // except the survivors
    EXPECT_TRUE(e.Find("/NewThing"));
    EXPECT_EQ(e.activeSceneName(), "B");
    // One event for A and one for B; the held frames added none.
    EXPECT_EQ(e.trace.count("scene"), 2u);
}

class LoadOnUpdate : public eng::Component {
  public:
    // Shared with the engine's side of the load, so the test can go on asking for progress after
    // the scene has changed.
    std::shared_ptr<eng::SceneLoad> load;
    void Update() override {
        // Without the guard the component, which survives the swap, would begin another load in
        // each later frame and replace the handle under test.
        if (!load) load = eng::Engine::current().LoadSceneAsync("B");
    }
};
HH_COMPONENT(LoadOnUpdate) {}

TEST(Scenes, NeverActivatesInTheFrameTheLoadBegan) {
    hhtest::EngineFixture f;
    f.scene("A", kA);
    f.scene("B", kB);
    eng::Engine& e = f.start();
    e.LoadScene("A");
    auto* starter = e.CreateObject("Starter");
    // Keeps the component behind l alive when B replaces A; the last check reads through that
    // pointer.
    starter->DontDestroyOnLoad();
    auto* l = starter->AddComponent<LoadOnUpdate>();
    f.frames(1);  // the load begins in this frame's update and is parsed at once
    ASSERT_TRUE(l->load);
    EXPECT_FLOAT_EQ(l->load->progress(), 0.9f);
    // Activation was not held here, yet the load waits at 0.9: beginning, parsing and activating
    // never share one frame.
    EXPECT_FALSE(l->load->isDone());
    f.frames(1);
    EXPECT_TRUE(l->load->isDone());
}

// Swaps the scene from its own Update; the scene still holds objects the frame walks after it.
class SwapOnUpdate : public eng::Component {
  public:
    void Update() override { eng::Engine::current().LoadScene("B"); }
};
HH_COMPONENT(SwapOnUpdate) {}

class CountUpdates : public eng::Component {
  public:
    // Points at a counter outside the component, because the component is gone with scene A when
    // the count is read. Update follows it unchecked, so it must be set before the first frame.
    int* updates = nullptr;
    void Update() override { ++*updates; }
};
HH_COMPONENT(CountUpdates) {}

TEST(Scenes, ALoadAskedInsideAFrameSwapsAtItsLoadsPoint) {
    hhtest::EngineFixture f;
    // Swapper stands ahead of Later and updates first. A swap made on the spot would destroy Later
    // before its turn and leave the count at 0.
    f.scene("A", R"({"objects": [{"name": "Swapper", "components": [{"type": "SwapOnUpdate"}]},
                                 {"name": "Later", "components": [{"type": "CountUpdates"}]}]})");
    f.scene("B", kB);
    eng::Engine& e = f.start();
    e.LoadScene("A");
    int updates = 0;
    // LoadScene called outside a frame has finished when it returns, so the object can be found
    // with no frame run in between.
    e.Find("/Later")->GetComponent<CountUpdates>()->updates = &updates;
    f.frames(1);
    // The rest of the old scene had its frame, and the swap came at the end of it.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(e.activeSceneName(), "B");
    EXPECT_FALSE(e.Find("/Swapper"));
    EXPECT_TRUE(e.Find("/NewThing"));
    EXPECT_EQ(e.trace.count("scene"), 2u);
}

TEST(Scenes, MissingSceneIsAContentError) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it has to
    // name the file that was looked for.
    try {
        e.LoadScene("Nowhere");
        FAIL() << "expected an error";
    } catch (const eng::FatalContentError& err) {
        EXPECT_NE(err.message.find("content/scenes/Nowhere.json"), std::string::npos) << err.message;
    }
}

TEST(Prefabs, CloneRemapsReferencesInsideTheCopy) {
    hhtest::EngineFixture f;
    f.dir.write("content/sprites.json",
                R"({"dot": {"shape": "circle", "size": [20, 20], "fill": "#ff0000"}})");
    // Inside a prefab a path starting with a slash counts from the prefab's own root, so "/Icon"
    // and "Icon" both lead to Slot's child.
    f.prefab("Slot",
             R"({"name": "Slot", "components": [{"type": "Keeper", "friendObj": "/Icon", "look": "Icon"}],
                         "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer", "sprite": "dot"}]}]})");
    // Bar refers to the template itself, while Placed is a copy of it made by the scene loader.
    // The two roads to a copy must remap references alike.
    f.scene("S",
            R"({"objects": [{"name": "Bar", "components": [{"type": "Keeper", "friendObj": "prefab:Slot"}]},
                                 {"name": "Placed", "prefab": "Slot", "position": [3, 0]}]})");
    eng::Engine& e = f.start();
    e.LoadScene("S");
    eng::GameObject* tmpl = e.Find("/Bar")->GetComponent<Keeper>()->friendObj.get();
    ASSERT_TRUE(tmpl);
    EXPECT_FALSE(tmpl->inWorld());  // a template is never active

    // With two copies, a reference left on the template or shared between copies would differ from
    // the copy's own Icon.
    eng::GameObject* a = e.Instantiate(*tmpl, e.Find("/Bar"));
    eng::GameObject* b = e.Instantiate(*tmpl, e.Find("/Bar"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetComponent<Keeper>()->friendObj.get(), a->Find("Icon"));
    EXPECT_EQ(b->GetComponent<Keeper>()->look.get(), b->Find("Icon")->GetComponent<eng::SpriteRenderer>());
    // A sprite lies outside the copied tree, so the clone keeps the same pointer the asset table
    // gives out.
    EXPECT_EQ(a->Find("Icon")->GetComponent<eng::SpriteRenderer>()->sprite, e.assets.sprite("dot"));
    EXPECT_TRUE(a->activeInHierarchy());

    eng::GameObject* placed = e.Find("/Placed");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetComponent<Keeper>()->friendObj.get(), placed->Find("Icon"));
    EXPECT_FLOAT_EQ(placed->position().x, 3);
}

TEST(Objects, TransformAndSiblings) {
    hhtest::EngineFixture f;
    eng::Engine& e = f.start();
    auto* p = e.CreateObject("p");
    p->setLocalPosition({10, 0});
    p->setLocalRotation(90);
    p->setLocalScale({2, 2});
    auto* a = e.CreateObject("a", p);
    auto* b = e.CreateObject("b", p);
    auto* c = e.CreateObject("c", p);
    a->setLocalPosition({1, 0});
    // Scale, then rotation, then offset: local (1, 0) doubles to (2, 0), turns by 90 degrees to
    // (0, 2) and moves by (10, 0) to (10, 2).
    EXPECT_NEAR(a->position().x, 10, 1e-4);
    EXPECT_NEAR(a->position().y, 2, 1e-4);
    // Sets the world position, so the parent's transform is undone first: from (0, 0) take (10,
    // 0), turn back to (0, 10), halve to local (0, 5).
    a->setPosition({0, 0});
    EXPECT_NEAR(a->position().x, 0, 1e-4);
    EXPECT_NEAR(a->position().y, 0, 1e-4);
    EXPECT_EQ(a->siblingIndex(), 0);
    // The children go from a, b, c to b, c, a here, and to c, b, a once c is moved to index 0.
    a->SetAsLastSibling();
    EXPECT_EQ(p->child(0), b);
    EXPECT_EQ(p->child(2), a);
    c->SetSiblingIndex(0);
    EXPECT_EQ(p->child(0), c);
    EXPECT_EQ(e.Find("/p/b"), b);
    EXPECT_EQ(a->path(), "/p/a");
    // Reparenting keeps the world position by default.
    a->SetParent(nullptr);
    EXPECT_NEAR(a->position().x, 0, 1e-4);
    EXPECT_EQ(p->childCount(), 2u);
}

}  // namespace
