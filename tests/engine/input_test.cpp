// Pointer routing: front-most collider through the rendering cameras, release to the pressed
// object, widgets before world colliders, clicks only when released over the same button.
#include <gtest/gtest.h>

#include "engine/components.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/temp_content.h"

namespace {

// The handlers append to one log in call order, so a test compares a whole sequence at once. Only
// the press records a position, as world coordinates; drag and release leave bare words.
class Touch : public eng::Component {
  public:
    std::vector<std::string> log;
    void OnPointerDown(const eng::PointerEvent& e) override { log.push_back("down " + fmt(e.world)); }
    void OnPointerDrag(const eng::PointerEvent&) override { log.push_back("drag"); }
    void OnPointerUp(const eng::PointerEvent&) override { log.push_back("up"); }
    // One decimal hides float rounding in the camera conversion, so world (1, 0) gives "1.0,0.0".
    // A negative zero would still print as "-0.0" and fail a comparison.
    static std::string fmt(eng::Vec2 v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.1f,%.1f", v.x, v.y);
        return b;
    }
};
// The empty body exposes no fields: the scene below can name the class as a "type" but can set
// nothing on it.
HH_COMPONENT(Touch) {}

// 1280x720 screen, a camera of orthographic size 3.6 at the origin: 100 pixels a world unit,
// screen (640, 360) is world (0, 0).
const char* kWorld = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 3.6, "isMainCamera": true}]},
  {"name": "Back", "position": [0, 0], "components": [
      {"type": "SpriteRenderer", "sortingOrder": 0, "size": [4, 4]}, {"type": "BoxCollider2D", "size": [4, 4]}, {"type": "Touch"}]},
  {"name": "Front", "position": [1, 0], "components": [
      {"type": "SpriteRenderer", "sortingOrder": 5, "size": [1, 1]}, {"type": "CircleCollider2D", "radius": 0.5}, {"type": "Touch"}]},
  {"name": "FarCam", "position": [100, 0], "active": false,
   "components": [{"type": "Camera", "orthographicSize": 3.6}]},
  {"name": "Far", "position": [100, 0], "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "Touch"}]},
  {"name": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720]}], "children": [
      {"name": "Btn", "position": [-540, 310], "components": [
          {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image", "color": "#336699"}, {"type": "Button"}]}
  ]}
]})";

// Each test gets its own engine and a newly loaded world, with one frame already run. The engine
// comes from the fixture f, so e is valid only as long as f is.
struct InputTest : ::testing::Test {
    hhtest::EngineFixture f;
    eng::Engine* e = nullptr;
    void SetUp() override {
        f.scene("W", kWorld);
        e = &f.start();
        e->LoadScene("W");
        f.frames(1);
    }
    // Both events go in before one tick, so the press is routed in a single frame with the pointer
    // already at p.
    void press(eng::Vec2 p) {
        e->injectInput({eng::InputEvent::PointerMove, p});
        e->injectInput({eng::InputEvent::PointerDown, p});
        e->tick();
    }
    void move(eng::Vec2 p) {
        e->injectInput({eng::InputEvent::PointerMove, p});
        e->tick();
    }
    // No move is injected first: the up event carries its own position, so a release elsewhere
    // adds no "drag" to the log.
    void release(eng::Vec2 p) {
        e->injectInput({eng::InputEvent::PointerUp, p});
        e->tick();
    }
    // Returns the component's own log, not a copy. The path must lead to an object with a Touch,
    // since neither lookup is checked for null.
    std::vector<std::string>& log(const char* path) { return e->Find(path)->GetComponent<Touch>()->log; }
};

TEST_F(InputTest, FrontMostColliderGetsThePress) {
    press({740, 360});  // world (1, 0): inside both; Front sorts above Back
    release({740, 360});
    EXPECT_EQ(log("/Front"), (std::vector<std::string>{"down 1.0,0.0", "up"}));
    EXPECT_TRUE(log("/Back").empty());
    // The query for all colliders still finds both at (1, 0); only the single query and the press
    // choose the front one.
    EXPECT_EQ(e->OverlapPointAll({1, 0}).size(), 2u);
    EXPECT_EQ(e->OverlapPoint({1, 0})->gameObject(), e->Find("/Front"));
    // Front's circle spans x 0.5 to 1.5 and Back's box -2 to 2, so -1.5 lies in Back alone.
    EXPECT_EQ(e->OverlapPoint({-1.5f, 0})->gameObject(), e->Find("/Back"));
    EXPECT_EQ(e->OverlapPoint({50, 50}), nullptr);
}

// Screen (540, 360) is world (-1, 0). The move to (900, 100) reaches world (2.6, 2.6), outside
// Back's half size of 2, yet Back still receives the drag and the release.
TEST_F(InputTest, ReleaseGoesToTheObjectThePressBeganOn) {
    press({540, 360});  // Back
    move({900, 100});   // off everything
    release({900, 100});
    EXPECT_EQ(log("/Back"), (std::vector<std::string>{"down -1.0,0.0", "drag", "up"}));
}

TEST_F(InputTest, OnlyRenderingCamerasRoute) {
    // Far is at world x=100, seen only by FarCam, which is inactive.
    e->Find("/Cam")->SetActive(false);
    press({640, 360});
    release({640, 360});
    EXPECT_TRUE(log("/Far").empty());
    // With FarCam active the same screen centre becomes world (100, 0), inside Far, which then
    // logs a press and a release.
    e->Find("/FarCam")->SetActive(true);
    press({640, 360});
    release({640, 360});
    EXPECT_EQ(log("/Far").size(), 2u);
}

TEST_F(InputTest, WidgetsTakeThePointerBeforeColliders) {
    int clicks = 0;
    auto* btn = e->Find("/UI/Btn")->GetComponent<eng::Button>();
    btn->AddListener([&] { ++clicks; });
    // The button covers screen x 0..200, y 0..100 (centre at -540, 310 from the canvas centre).
    e->Find("/Back")->GetComponent<eng::BoxCollider2D>()->size = {20, 20};  // the world under it too
    // Screen (100, 50) is world (-5.4, 3.1), inside Back's widened box (-10 to 10). Back's log
    // stays empty only because the button takes the press.
    press({100, 50});
    EXPECT_TRUE(btn->pressed());
    release({100, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log("/Back").empty());
    EXPECT_EQ(e->trace.count("click"), 1u);

    press({100, 50});  // released elsewhere: no click
    release({600, 600});
    EXPECT_EQ(clicks, 1);

    btn->interactable = false;
    press({100, 50});
    release({100, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, PointerStateThisFrame) {
    e->injectInput({eng::InputEvent::PointerDown, {10, 20}});
    e->tick();
    EXPECT_TRUE(e->input.pointerDown);
    EXPECT_TRUE(e->input.pointerHeld);
    EXPECT_EQ(e->input.pointerPosition, (eng::Vec2{10, 20}));
    // A tick without events clears pointerDown but leaves pointerHeld set until an up event
    // arrives.
    e->tick();
    EXPECT_FALSE(e->input.pointerDown);
    EXPECT_TRUE(e->input.pointerHeld);
    e->injectInput({eng::InputEvent::PointerUp, {10, 20}});
    e->injectInput({eng::InputEvent::BackDown, {}});
    e->tick();
    EXPECT_TRUE(e->input.pointerUp);
    EXPECT_FALSE(e->input.backUp);
    e->injectInput({eng::InputEvent::BackUp, {}});
    e->tick();
    EXPECT_TRUE(e->input.backUp);
    e->tick();
    EXPECT_FALSE(e->input.backUp);
}

TEST_F(InputTest, CameraConversionsAndDrawing) {
    auto* cam = e->mainCamera();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->ScreenToWorldPoint({640, 360}), (eng::Vec2{0, 0}));
    // Screen y grows downwards and world y upwards: (360 - 260) / 100 gives y = 1.
    const eng::Vec2 w = cam->ScreenToWorldPoint({740, 260});
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    const eng::Vec2 s = cam->WorldToScreenPoint({-2, -1});
    EXPECT_NEAR(s.x, 440, 1e-3);
    EXPECT_NEAR(s.y, 460, 1e-3);
    // Drawn: the camera's background, Back, Front (in sorting order), then the button's image.
    const auto cmds = e->lastFrame().expanded();
    // An assert, because the checks below index into the list. The inactive FarCam adds no
    // background of its own.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[1].objectId, e->Find("/Back")->id());
    EXPECT_EQ(cmds[2].objectId, e->Find("/Front")->id());
    EXPECT_NEAR(cmds[2].size.x, 100, 1e-3);
    EXPECT_TRUE(cmds[3].ui);
    EXPECT_NEAR(cmds[3].center.x, 100, 1e-3);
    EXPECT_NEAR(cmds[3].center.y, 50, 1e-3);
}

}  // namespace
