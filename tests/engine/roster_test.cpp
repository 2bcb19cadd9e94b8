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
    for (const auto& c : e.lastFrame().cmds) {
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

}  // namespace
