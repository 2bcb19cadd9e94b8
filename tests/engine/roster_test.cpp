// The engine's lists of enabled built-ins: members join and leave in any order, many at a time,
// and what the frame draws and hits stays what it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"

namespace {

eng::EngineConfig bare() {
    eng::EngineConfig cfg;
    cfg.contentDir.clear();
    cfg.seeded = true;
    return cfg;
}

// Objects drawn in the frame, by name, in drawing order.
std::vector<std::string> drawn(eng::Engine& e) {
    std::vector<std::string> out;
    for (const auto& c : e.lastFrame().expanded()) {
        if (c.kind != eng::DrawCmd::SolidQuad || c.objectId == 0) continue;
        for (auto* r : e.roots())
            if (r->id() == c.objectId && r->name != "Cam") out.push_back(r->name);
    }
    return out;
}

TEST(Rosters, ManyMembersLeavingAndComingBackKeepDrawOrderAndHits) {
    eng::Engine e(bare());
    e.CreateObject("Cam")->AddComponent<eng::Camera>()->isMainCamera = true;
    std::vector<eng::GameObject*> objs;
    for (int i = 0; i < 200; ++i) {
        auto* o = e.CreateObject("o" + std::to_string(i));
        o->AddComponent<eng::SpriteRenderer>()->size = {0.5f, 0.5f};
        o->AddComponent<eng::BoxCollider2D>()->size = {0.5f, 0.5f};
        objs.push_back(o);
    }
    e.tick();
    ASSERT_EQ(drawn(e).size(), 200u);
    // Most of them leave (enough to close the holes), then some come back, out of order.
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 3) objs[i]->SetActive(false);
    for (int i : {150, 20, 99}) objs[i]->SetActive(true);
    e.tick();
    std::vector<std::string> want;
    for (int i = 0; i < 200; ++i)
        if (i % 10 == 3 || i == 150 || i == 20 || i == 99) want.push_back("o" + std::to_string(i));
    EXPECT_EQ(drawn(e), want);  // hierarchy order, whatever order they came back in
    // All at one place: the one latest in the hierarchy is hit first.
    EXPECT_EQ(e.OverlapPoint({0, 0})->gameObject(), objs[193]);
    EXPECT_EQ(e.OverlapPointAll({0, 0}).size(), want.size());
    objs[193]->SetActive(false);
    EXPECT_EQ(e.OverlapPoint({0, 0})->gameObject(), objs[183]);
    // A sorting order changed by game code reorders the next frame, with nothing joining or leaving.
    objs[3]->GetComponent<eng::SpriteRenderer>()->sortingOrder = 5;
    e.tick();
    ASSERT_FALSE(drawn(e).empty());
    EXPECT_EQ(drawn(e).back(), "o3");
    // Removed objects leave every list.
    for (auto* o : objs) eng::Destroy(o);
    e.tick();
    EXPECT_TRUE(drawn(e).empty());
    EXPECT_EQ(e.OverlapPoint({0, 0}), nullptr);
}

// Everything drawn, by the name of the object that drew it, in drawing order.
std::vector<std::string> drawnByAll(eng::Engine& e, const std::vector<eng::GameObject*>& objs) {
    std::vector<std::string> out;
    for (const auto& c : e.lastFrame().expanded())
        for (auto* o : objs)
            if (o->id() == c.objectId) out.push_back(o->name);
    return out;
}

// The scenes of the drawing-order tests: a main camera, and the line renderer "l" and the second
// camera "Cam2" (in front, over the left half) some cases add.
void addMainCamera(eng::Engine& e, std::vector<eng::GameObject*>& objs) {
    auto* cam = e.CreateObject("Cam");
    cam->AddComponent<eng::Camera>()->isMainCamera = true;
    objs.push_back(cam);
}

eng::LineRenderer* addLine(eng::Engine& e, std::vector<eng::GameObject*>& objs) {
    auto* o = e.CreateObject("l");
    auto* l = o->AddComponent<eng::LineRenderer>();
    l->points = {{-1, -1}, {1, 1}};
    objs.push_back(o);
    return l;
}

void addSecondCamera(eng::Engine& e, std::vector<eng::GameObject*>& objs) {
    auto* o = e.CreateObject("Cam2");
    auto* second = o->AddComponent<eng::Camera>();
    second->depth = 1;
    second->viewportSize = {0.5f, 1};
    objs.push_back(o);
}

struct DrawCase {
    const char* what;
    bool line;        // a line renderer "l" (order 1) after the sprites
    bool unseen;      // "c" off every camera and "d"'s renderer disabled
    bool twoCameras;  // a second camera over the left half, in front, that does not see "c"
    const char* drawn;
};

TEST(Rosters, EachCameraDrawsWhatItSeesInSortingThenHierarchyOrder) {
    const DrawCase cases[] = {
        {"sprites only", false, false, false, "Cam b d c a e"},
        {"some not seen", false, true, false, "Cam b a e"},
        {"a line among the sprites", true, false, false, "Cam b d c l a e"},
        {"a line and some not seen", true, true, false, "Cam b l a e"},
        {"two cameras", false, false, true, "Cam b d c a e Cam2 b d a e"},
        {"two cameras and a line", true, false, true, "Cam b d c l a e Cam2 b d l a e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine e(bare());
        std::vector<eng::GameObject*> objs;
        addMainCamera(e, objs);
        struct Sprite {
            const char* name;
            int order;
            float x;
        };
        for (const Sprite& sp : {Sprite{"a", 2, 0}, Sprite{"b", 0, 0}, Sprite{"c", 1, 6}, Sprite{"d", 0, -1},
                                 Sprite{"e", 2, 1}}) {
            auto* o = e.CreateObject(sp.name);
            o->setLocalPosition({sp.x, 0});
            auto* r = o->AddComponent<eng::SpriteRenderer>();
            r->size = {0.5f, 0.5f};
            r->sortingOrder = sp.order;
            objs.push_back(o);
        }
        if (c.line) addLine(e, objs)->sortingOrder = 1;
        if (c.unseen) {
            e.Find("/c")->setLocalPosition({100, 100});
            e.Find("/d")->GetComponent<eng::SpriteRenderer>()->setEnabled(false);
        }
        if (c.twoCameras) addSecondCamera(e, objs);
        e.tick();
        e.tick();  // and again, over the first frame's list
        std::string got;
        for (const auto& name : drawnByAll(e, objs)) got += (got.empty() ? "" : " ") + name;
        EXPECT_EQ(got, c.drawn);
    }
}

// Sorting fields changed by game code between frames, with nothing joining or leaving: each frame
// draws by the fields as they are now, for every camera, whether the change broke the order or not.
TEST(Rosters, ASortingFieldChangedBetweenFramesDrawsByItsNewValue) {
    struct Step {
        const char* sprite;
        int layer, order;
        const char* drawn;  // the sprites, in drawing order
    };
    const Step steps[] = {
        {"b", 0, 1, "a c d b"},  {"b", 0, 5, "a c d b"},  // moved, but the order stands
        {"b", 0, 0, "a b c d"},                           // back: the field read last frame was 5, not 1
        {"c", -1, 0, "c a b d"}, {"a", -1, 2, "c a b d"}, {"d", -2, 0, "d c a b"},
    };
    struct Case {
        const char* what;
        bool line, twoCameras;
    } cases[] = {{"sprites only", false, false}, {"a line too", true, false}, {"two cameras", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine e(bare());
        std::vector<eng::GameObject*> objs;
        addMainCamera(e, objs);
        for (const char* name : {"a", "b", "c", "d"}) {
            auto* o = e.CreateObject(name);
            o->AddComponent<eng::SpriteRenderer>()->size = {0.5f, 0.5f};
            objs.push_back(o);
        }
        if (c.line) addLine(e, objs)->sortingLayer = 10;
        if (c.twoCameras) addSecondCamera(e, objs);
        auto want = [&](const std::string& sprites) {
            std::string one = sprites + (c.line ? " l" : "");
            return "Cam " + one + (c.twoCameras ? " Cam2 " + one : "");
        };
        auto got = [&] {
            std::string s;
            for (const auto& name : drawnByAll(e, objs)) s += (s.empty() ? "" : " ") + name;
            return s;
        };
        e.tick();
        EXPECT_EQ(got(), want("a b c d"));
        for (const Step& st : steps) {
            SCOPED_TRACE(std::string(st.sprite) + " to layer " + std::to_string(st.layer) + ", order " +
                         std::to_string(st.order));
            auto* r = e.Find(std::string("/") + st.sprite)->GetComponent<eng::SpriteRenderer>();
            r->sortingLayer = st.layer;
            r->sortingOrder = st.order;
            e.tick();
            EXPECT_EQ(got(), want(st.drawn));
        }
    }
}

}  // namespace
