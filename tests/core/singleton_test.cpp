#include "game/core/MySingleton.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/registry.h"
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

HH_COMPONENT(LocalBoss) {}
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

TEST(MySingleton, SetButtonDoesNothingInTheBase) {
    eng::Engine engine;
    auto* boss = engine.CreateObject("boss")->AddComponent<LocalBoss>();
    boss->SetButton(nullptr);
    EXPECT_EQ(LocalBoss::GetInstance(), boss);
}

}  // namespace
