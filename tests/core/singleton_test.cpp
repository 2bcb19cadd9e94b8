#include "game/core/MySingleton.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/temp_content.h"

// A scene-local singleton and one that survives scene loads, as the managers and scene controllers use
// the base.
class LocalBoss : public MySingleton<LocalBoss> {};
class KeptBoss : public MySingleton<KeptBoss> {
  protected:
    void Awake() override {
        MySingleton::Awake();
        gameObject()->DontDestroyOnLoad();  // duplicate or not, as the managers do
    }
};

// A controller with its own click handler.
class ClickBoss : public MySingleton<ClickBoss> {
  public:
    int clicks = 0;
    eng::Button* last = nullptr;
    void SetButton(eng::Button* _bu) override {
        ++clicks;
        last = _bu;
    }
};

HH_COMPONENT(LocalBoss) {}
HH_COMPONENT(ClickBoss) {}
HH_COMPONENT(KeptBoss) {}

namespace {

TEST(MySingleton, TheFirstCopyRegistersAndADuplicateRemovesItsObject) {
    hhtest::EngineFixture f;
    eng::Engine& engine = f.start();
    auto* first = engine.CreateObject("first")->AddComponent<LocalBoss>();
    eng::Ref<eng::GameObject> second = engine.CreateObject("second");
    second->AddComponent<LocalBoss>();
    EXPECT_EQ(LocalBoss::GetInstance(), first);
    EXPECT_TRUE(second);  // still there until the end of the frame
    engine.tick();
    EXPECT_FALSE(second);
    EXPECT_EQ(LocalBoss::GetInstance(), first);
    eng::Destroy(first->gameObject());
    engine.tick();
    EXPECT_EQ(LocalBoss::GetInstance(), nullptr);  // a destroyed instance counts as none
}

TEST(MySingleton, ASceneLocalInstanceEndsWithItsSceneAndTheNextLoadRegistersAgain) {
    hhtest::EngineFixture f;
    f.scene("A", R"({"objects": [{"name": "Local", "components": [{"type": "LocalBoss"}]},
                                 {"name": "Kept", "components": [{"type": "KeptBoss"}]}]})");
    f.scene("B", R"({"objects": [{"name": "Nothing"}]})");
    eng::Engine& engine = f.start();

    engine.LoadScene("A");
    LocalBoss* firstLocal = LocalBoss::GetInstance();
    KeptBoss* kept = KeptBoss::GetInstance();
    ASSERT_NE(firstLocal, nullptr);
    ASSERT_NE(kept, nullptr);

    engine.LoadScene("B");
    engine.tick();
    EXPECT_EQ(LocalBoss::GetInstance(), nullptr);
    EXPECT_EQ(KeptBoss::GetInstance(), kept);

    // Loading A again: its new LocalBoss registers, its new KeptBoss is a duplicate and goes away.
    engine.LoadScene("A");
    EXPECT_NE(LocalBoss::GetInstance(), nullptr);
    engine.tick();
    EXPECT_EQ(KeptBoss::GetInstance(), kept);
    EXPECT_EQ(engine.FindObjectsOfType<KeptBoss>().size(), 1u);
}

// Buttons reach a controller through the base's SetButton: an override gets the click, the base's
// own handler leaves the object, its button and the registration as they were.
TEST(MySingleton, SetButtonThroughTheBaseReachesTheOverrideAndTheBaseIgnoresIt) {
    hhtest::EngineFixture f;
    eng::Engine& engine = f.start();

    eng::GameObject* panel = engine.CreateObject("panel");
    auto* clicker = panel->AddComponent<ClickBoss>();
    auto* okButton = engine.CreateObject("ok", panel)->AddComponent<eng::Button>();
    MySingleton<ClickBoss>* asBase = clicker;
    okButton->AddListener([asBase, okButton] { asBase->SetButton(okButton); });
    okButton->Click();
    EXPECT_EQ(clicker->clicks, 1);
    EXPECT_EQ(clicker->last, okButton);

    eng::GameObject* plain = engine.CreateObject("plain");
    auto* boss = plain->AddComponent<LocalBoss>();
    auto* button = engine.CreateObject("button", plain)->AddComponent<eng::Button>();
    MySingleton<LocalBoss>* bossBase = boss;
    button->AddListener([bossBase, button] { bossBase->SetButton(button); });
    button->Click();
    bossBase->SetButton(nullptr);
    engine.tick();
    EXPECT_EQ(LocalBoss::GetInstance(), boss);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_TRUE(boss->enabled());
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_EQ(clicker->clicks, 1) << "another controller's click handler ran";
}

}  // namespace
