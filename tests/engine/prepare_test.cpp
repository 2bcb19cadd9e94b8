// Getting pictures ready: the backend is told which sprites a part of the scene (a room and its
// neighbours, through their cameras) may show, and at what size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/engine.h"

namespace {

// A backend that only remembers what it was asked to get ready.
class PrepareRecorder : public eng::Backend {
  public:
    const char* name() const override { return "recorder"; }
    void pollEvents(std::vector<eng::InputEvent>&) override {}
    double frameDelta(int) override { return 1.0 / 60; }
    void present(const eng::DrawList&) override {}
    void prepare(const std::vector<eng::SpriteUse>& uses) override { asked.push_back(uses); }
    void audio(const std::vector<eng::AudioCommand>&) override {}
    eng::Vec2 screenSize() const override { return {1280, 720}; }
    std::vector<std::vector<eng::SpriteUse>> asked;
};

TEST(PreparePictures, OnlyTheGivenRoomsSpritesAsTheirCamerasShowThem) {
    eng::EngineConfig cfg;
    cfg.contentDir.clear();
    cfg.seeded = true;
    PrepareRecorder backend;
    eng::Engine e(cfg, &backend);
    // Three rooms side by side, far apart, each with its camera and a sprite of its own; the last
    // room's camera is a close-up, twice as near.
    eng::Sprite sprites[3];
    eng::GameObject* rooms[3];
    const eng::Camera* cams[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i].name = "s" + std::to_string(i);
        sprites[i].size = {100, 50};  // one unit by a half at 100 pixels a unit
        rooms[i] = e.CreateObject("Room" + std::to_string(i));
        rooms[i]->setPosition({i * 100.0f, 0});
        eng::GameObject* cam = e.CreateObject("Cam", rooms[i]);
        auto* c = cam->AddComponent<eng::Camera>();
        c->orthographicSize = i == 2 ? 1.8f : 3.6f;  // 720 pixels show 7.2 units, or 3.6
        cams[i] = c;
        eng::GameObject* thing = e.CreateObject("Thing", rooms[i]);
        thing->AddComponent<eng::SpriteRenderer>()->sprite = &sprites[i];
        if (i > 0) rooms[i]->SetActive(false);  // rooms not shown still count
    }
    const struct {
        std::vector<const eng::GameObject*> around;
        std::vector<const eng::Camera*> cameras;
        std::vector<std::pair<std::string, float>> want;  // sprite, width shown
    } cases[] = {
        {{rooms[0]}, {cams[0]}, {{"s0", 100}}},
        {{rooms[0], rooms[2]}, {cams[0], cams[2]}, {{"s0", 100}, {"s2", 200}}},
        {{rooms[1]}, {cams[0]}, {}},                        // no camera given sees it
        {{}, {}, {{"s0", 100}, {"s1", 100}, {"s2", 200}}},  // the whole scene
    };
    for (const auto& c : cases) {
        backend.asked.clear();
        e.PreparePictures(c.around, c.cameras);
        ASSERT_EQ(backend.asked.size(), 1u);
        std::vector<std::pair<std::string, float>> got;
        for (const eng::SpriteUse& u : backend.asked[0]) got.push_back({u.sprite->name, u.size.x});
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.want) << "around " << c.around.size() << " rooms";
    }
}

}  // namespace
