// Screen fitting on the screens the game meets: the camera's view, the background picture and the
// safe-area panel, each checked on a real scene with the data manager classifying the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/backend/headless/headless_backend.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/data/TheDataManager.h"
#include "game/shell/CameraSize.h"
#include "game/shell/SafeAreaFitter.h"
#include "game/shell/TheBGManager.h"
#include "support/temp_content.h"

namespace {

// The test tells the pictures apart by sprite name; their sizes and colours are not checked.
constexpr const char* kSprites = R"({
  "bg_phone":  {"shape": "rect", "size": [64, 32], "fill": "#101018"},
  "bg_tablet": {"shape": "rect", "size": [48, 36], "fill": "#181010"}
})";

// The panel starts with anchors 0.2 and 0.3, which no case expects, so a fitter that did nothing
// would fail even where the whole screen is safe. The image likewise starts without a sprite. The
// camera's 5 is the size that the phone cases must keep.
constexpr const char* kScene = R"({"objects": [
  {"name": "Data", "components": [{"type": "TheDataManager"}]},
  {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5, "isMainCamera": true},
                                  {"type": "CameraSize"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "BG", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                   {"type": "TheBGManager", "imaBG": ".", "thisPhoneBG": "bg_phone",
                                    "thisTabletBG": "bg_tablet"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0.2, 0.2], "anchorMax": [0.3, 0.3]},
                                      {"type": "SafeAreaFitter"}]}
  ]}
]})";

// One screen and the results expected from the classification, the camera, the background and the
// panel. The name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
struct Case {
    const char* name;
    int width, height;
    eng::Rect safe;  // empty: the whole screen
    TheDataManager::PHONE phone;
    float cameraSize;
    const char* background;
    // Fractions of the screen: the safe area's left and bottom edges, then its right and top
    // edges. In the notch case the right edge is (120 + 2100) / 2340 and the top edge is (40 +
    // 1040) / 1080 = 1.
    eng::Vec2 anchorMin, anchorMax;
};

class ScreenFit : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenFit, FollowsTheScreenShape) {
    const Case& c = GetParam();
    hhtest::TempDir dir;
    dir.write("content/sprites.json", kSprites);
    dir.write("content/scenes/Fit.json", kScene);
    // Declared before the engine, which holds a pointer to it, so that it is destroyed after the
    // engine.
    eng::HeadlessBackend backend({static_cast<float>(c.width), static_cast<float>(c.height)});
    eng::EngineConfig cfg;
    cfg.contentDir = dir.path() + "/content";
    cfg.dataDir = dir.path() + "/data";
    eng::Engine engine(cfg, &backend);
    // An empty rectangle is not passed on; the engine's default then has to give anchors from 0 to
    // 1. The area is set before the scene loads, so the first frame already sees it.
    if (c.safe.w > 0) engine.setSafeArea(c.safe);
    engine.LoadScene("Fit");
    engine.tick();

    auto* data = TheDataManager::GetInstance();
    ASSERT_NE(data, nullptr);
    // The class and the background follow different limits. 1920x1080 counts as a phone but gets
    // the tablet picture, because 1920 / 1080 = 1.78 is below the 2 that the phone picture needs;
    // 2340 / 1080 = 2.17 is above it.
    EXPECT_EQ(data->ePhone, c.phone);

    auto* cam = engine.Find("/Cam")->GetComponent<eng::Camera>();
    // The scene does not set thisCamera, so the component must have found the camera on its own
    // object.
    EXPECT_EQ(engine.Find("/Cam")->GetComponent<CameraSize>()->thisCamera.get(), cam);
    // The height shown grows as the screen gets narrower, which keeps the width in view. The
    // square case gives 5 * 1.7777778 / 1 = 8.888889.
    EXPECT_NEAR(cam->orthographicSize, c.cameraSize, 1e-4f);

    auto* bg = engine.Find("/Canvas/BG")->GetComponent<eng::Image>();
    ASSERT_NE(bg->sprite, nullptr);
    EXPECT_EQ(bg->sprite->name, c.background);

    auto* panel = engine.Find("/Canvas/Panel")->GetComponent<eng::RectTransform>();
    EXPECT_NEAR(panel->anchorMin.x, c.anchorMin.x, 1e-5f);
    EXPECT_NEAR(panel->anchorMin.y, c.anchorMin.y, 1e-5f);
    EXPECT_NEAR(panel->anchorMax.x, c.anchorMax.x, 1e-5f);
    EXPECT_NEAR(panel->anchorMax.y, c.anchorMax.y, 1e-5f);
    engine.shutdown();
}

// A scene started on its own, without the menu's data manager, frames a tablet screen the same way.
TEST(ScreenFitAlone, ACameraWithoutTheDataManagerStillWidensOnATablet) {
    hhtest::TempDir dir;
    dir.write("content/sprites.json", kSprites);
    dir.write("content/scenes/Alone.json", R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5, "isMainCamera": true},
                                      {"type": "CameraSize"}]}]})");
    // The second screen is the counterpart: at 16:9 the size must stay 5, so widening every screen
    // would fail.
    for (const auto& [w, h, size] : {std::tuple{2048, 1536, 6.6666667f}, std::tuple{1920, 1080, 5.0f}}) {
        eng::HeadlessBackend backend({static_cast<float>(w), static_cast<float>(h)});
        eng::EngineConfig cfg;
        cfg.contentDir = dir.path() + "/content";
        cfg.dataDir = dir.path() + "/data";
        eng::Engine engine(cfg, &backend);
        engine.LoadScene("Alone");
        engine.tick();
        // Confirms the premise of the test. It would also fail if a manager from an earlier test
        // in the same process were still registered.
        ASSERT_EQ(TheDataManager::GetInstance(), nullptr);
        EXPECT_NEAR(engine.Find("/Cam")->GetComponent<eng::Camera>()->orthographicSize, size, 1e-4f)
            << w << "x" << h;
        // Ends this engine before the next pass builds another one over the same folder.
        engine.shutdown();
    }
}

// 5 * 1.7777778 / (2048 / 1536) = 6.6666667; 5 * 1.7777778 / 1.5 = 5.9259261.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(
        Case{"FullHd", 1920, 1080, {}, TheDataManager::PHONE::phone, 5.0f, "bg_tablet", {0, 0}, {1, 1}},
        Case{"TallPhone", 2340, 1080, {}, TheDataManager::PHONE::phone, 5.0f, "bg_phone", {0, 0}, {1, 1}},
        Case{"Tablet4by3",
             2048,
             1536,
             {},
             TheDataManager::PHONE::tablet,
             6.6666667f,
             "bg_tablet",
             {0, 0},
             {1, 1}},
        Case{"Phone3by2",
             2160,
             1440,
             {},
             TheDataManager::PHONE::tablet,
             5.9259261f,
             "bg_tablet",
             {0, 0},
             {1, 1}},
        Case{"Square", 1000, 1000, {}, TheDataManager::PHONE::tablet, 8.888889f, "bg_tablet", {0, 0}, {1, 1}},
        // A notch on the left and a rounded bottom edge: x from 120 of 2340, y from 40 of 1080.
        Case{"Notch",
             2340,
             1080,
             {120, 40, 2100, 1040},
             TheDataManager::PHONE::phone,
             5.0f,
             "bg_phone",
             {120.0f / 2340, 40.0f / 1080},
             {2220.0f / 2340, 1.0f}}),
    [](const auto& p) { return std::string(p.param.name); });

// Exactly twice as wide as high is the first phone-shaped background; a screen without height
// falls back to the tablet picture instead of dividing by zero.
TEST(ScreenFitRules, BackgroundQuotient) {
    EXPECT_TRUE(TheBGManager::UsesPhoneBG(2000, 1000));
    EXPECT_FALSE(TheBGManager::UsesPhoneBG(1999, 1000));
    EXPECT_FALSE(TheBGManager::UsesPhoneBG(2000, 0));
}

// Dividing 0 by 0 would give NaN anchors; the full range from 0 to 1 is expected instead.
TEST(ScreenFitRules, SafeAreaOnAScreenWithoutSizeIsTheWholePanel) {
    const auto a = SafeAreaFitter::AnchorsFor({0, 0, 0, 0}, 0, 0);
    EXPECT_EQ(a.min, (eng::Vec2{0, 0}));
    EXPECT_EQ(a.max, (eng::Vec2{1, 1}));
}

}  // namespace
