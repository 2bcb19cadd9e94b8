// The scene switcher: its frame-counted timing, the guard against a second switch, the popups that
// survive, the canvas moving to the new camera, and the back key.
#include <gtest/gtest.h>

#include "popups/popup_world.h"

namespace {

using hhpop::frameOf;
using hhpop::SCENE;
using hhpop::World;

// The frame of the first trace event `event` whose field `name` is `value` (0 if none).
uint64_t firstFrame(const World& w, const std::string& event, const std::string& name,
                    const std::string& value) {
    for (const std::string& l : w.engine->trace.events(event))
        if (hhpop::field(l, name) == value) return frameOf(l);
    return 0;
}

TEST(SceneSwitch, TimingIsCountedInFramesAsTheFadeAndCountdownGiveIt) {
    World w;
    w.open();
    w.tick(2);
    const uint64_t f = w.frame();
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    // The cover is up and fading at once; the loading popup posts no OnShowPopup.
    EXPECT_TRUE(w.shown(POP_UP::loading));
    EXPECT_TRUE(w.loading().IS_LOADING());
    EXPECT_FALSE(w.ui().IS_SHOWING);

    uint64_t opaqueAt = 0, countdownOutAt = 0, transparentAt = 0;
    bool fadingOut = false;
    for (int i = 0; i < 200 && !transparentAt; ++i) {
        w.tick();
        const uint64_t n = w.frame() - f;
        if (!opaqueAt && !w.loading().IS_LOADING()) opaqueAt = n;
        if (!countdownOutAt && w.ui().SCENE_MANAGER.CountTime() <= 0) countdownOutAt = n;
        if (!w.loading().bFadeIn) fadingOut = true;
        if (fadingOut && !transparentAt && !w.loading().IS_LOADING()) transparentAt = n;
    }
    EXPECT_EQ(opaqueAt, 50u);        // 50 frames to black at the normal speed
    EXPECT_EQ(countdownOutAt, 51u);  // the countdown falls below 0 on the 51st fixed step
    // Activation in the frame of the 51st step; the new scene starts in the next, the fade back
    // begins there and takes 51 frames.
    EXPECT_EQ(firstFrame(w, "scene", "name", "Gameplay") - f, 51u);
    EXPECT_EQ(transparentAt, 52u + 51u);
    // The cover goes one frame later (the hide runs after the manager's sequences).
    EXPECT_TRUE(w.shown(POP_UP::loading));
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::loading));
    EXPECT_EQ(firstFrame(w, "popup_hidden", "popup", "loading") - f, 104u);
    EXPECT_EQ(w.ui().SCENE_MANAGER.eCurrentScene, SCENE::Gameplay);
    EXPECT_EQ(w.engine->activeSceneName(), "Gameplay");
}

// The cover fades back over the new scene for most of a second; a tap then reaches the scene.
TEST(SceneSwitch, TheLoadingCoverTakesNoTaps) {
    World w;
    w.scene("Gameplay", R"({"objects": [
        {"name": "GameplayCamera", "components": [{"type": "Camera", "isMainCamera": true}]},
        {"name": "Screen", "components": [{"type": "Canvas", "referenceSize": [1280, 720]}],
         "children": [{"name": "Tap", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image", "color": "#303030"}, {"type": "Button"}]}]}]})");
    w.open();
    w.tick(2);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    while (w.engine->activeSceneName() != "Gameplay") w.tick();
    w.tick();
    int clicks = 0;
    w.engine->Find("/Screen/Tap")->GetComponent<eng::Button>()->AddListener([&] { ++clicks; });
    ASSERT_TRUE(w.shown(POP_UP::loading));
    ASSERT_GT(w.loading().imaLoading->color.a, 0.5f);  // still mostly black
    const eng::Vec2 centre{640, 360};
    w.engine->injectInput({eng::InputEvent::PointerDown, centre});
    w.tick();
    w.engine->injectInput({eng::InputEvent::PointerUp, centre});
    w.tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(w.shown(POP_UP::loading));
}

// The new scene is live under the lifting cover, so the loading text must be gone by then; while the
// cover fades in it shows no stronger than the cover.
TEST(SceneSwitch, TheLoadingTextNeverShowsOverTheLiftingCover) {
    World w;
    w.open();
    w.tick(2);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    bool sawText = false, sawLift = false;
    for (int i = 0; i < 200 && w.shown(POP_UP::loading); ++i) {
        const float cover = w.loading().imaLoading->color.a;
        const float text = w.loading().txtLoading->color.a;
        EXPECT_LE(text, cover) << "frame " << i;
        if (!w.loading().bFadeIn) {
            sawLift = true;
            EXPECT_EQ(text, 0.0f) << "frame " << i << ", cover " << cover;
        }
        sawText = sawText || text >= 1.0f;
        w.tick();
    }
    EXPECT_TRUE(sawText);  // it does show while the screen is black
    EXPECT_TRUE(sawLift);
    EXPECT_FALSE(w.shown(POP_UP::loading));
}

TEST(SceneSwitch, TheFastAndSlowFadesTakeTheirFrameCounts) {
    struct Case {
        Loading::SPEED speed;
        int in, out;
    };
    for (const Case c : {Case{Loading::SPEED::fast, 34, 34}, Case{Loading::SPEED::normal, 50, 51},
                         Case{Loading::SPEED::slow, 100, 101}}) {
        World w;
        w.open();
        w.ui().Show(POP_UP::loading);
        for (bool fadein : {true, false}) {
            w.loading().Show(fadein, c.speed);
            int frames = 0;
            while (w.loading().IS_LOADING() && frames < 500) {
                w.tick();
                ++frames;
            }
            EXPECT_EQ(frames, fadein ? c.in : c.out)
                << "speed " << static_cast<int>(c.speed) << " fadein " << fadein;
        }
    }
}

TEST(SceneSwitch, ASecondOpenSceneDuringTheLoadingPhaseIsIgnored) {
    World w;
    w.open();
    w.tick();
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::End);  // same frame
    w.tick(30);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::End);  // still fading to black
    w.tick(200);
    EXPECT_EQ(w.traced("scene", "name"), (std::vector<std::string>{"Menu", "Gameplay"}));
    EXPECT_EQ(w.ui().SCENE_MANAGER.eCurrentScene, SCENE::Gameplay);
    EXPECT_EQ(w.engine->trace.count("popup_shown"), 1u);  // one cover, one switch
}

TEST(SceneSwitch, ActivationWaitsForTheCountdownEvenWhenTheLoadIsReadyAtOnce) {
    hhpop::WorldOptions o;
    o.fadeSpeed = 0.6f;  // opaque after 2 frames: the load is at 0.9 long before the countdown ends
    World w(o);
    w.open();
    w.tick();
    const uint64_t f = w.frame();
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    for (int i = 1; i <= 50; ++i) {
        w.tick();
        ASSERT_EQ(w.engine->activeSceneName(), "Menu") << "frame " << i;
        ASSERT_EQ(w.ui().SCENE_MANAGER.eCurrentScene, SCENE::Trailer) << "frame " << i;
        ASSERT_TRUE(w.ui().SCENE_MANAGER.IsLoadingScene());
    }
    w.tick();
    // Allowed and activated in the 51st frame; the target scene is current from that moment.
    EXPECT_EQ(w.engine->activeSceneName(), "Gameplay");
    EXPECT_EQ(w.ui().SCENE_MANAGER.eCurrentScene, SCENE::Gameplay);
    EXPECT_FALSE(w.ui().SCENE_MANAGER.IsLoadingScene());
    EXPECT_EQ(firstFrame(w, "scene", "name", "Gameplay") - f, 51u);
}

TEST(SceneSwitch, ANewSwitchIsAcceptedOnceActivationIsAllowed) {
    World w;
    w.open();
    w.tick();
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    while (w.ui().SCENE_MANAGER.IsLoadingScene()) w.tick();
    w.tick(3);  // the new scene has started and is fading in
    ASSERT_EQ(w.engine->activeSceneName(), "Gameplay");
    w.ui().SCENE_MANAGER.OpenScene(SCENE::End);
    w.tick(300);
    EXPECT_EQ(w.traced("scene", "name"), (std::vector<std::string>{"Menu", "Gameplay", "End"}));
    EXPECT_FALSE(w.shown(POP_UP::loading));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST(SceneSwitch, OpenSceneRestoresNormalSpeed) {
    World w;
    w.open();
    eng::Time::setTimeScale(0);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::End);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

TEST(SceneSwitch, OnlyTheRateUsPopupSurvivesASwitchAndTheCanvasFollowsTheNewCamera) {
    World w;
    w.open();
    w.tick();
    w.ui().Show(POP_UP::setting);
    w.ui().Show(POP_UP::rate_us);
    w.ui().Show(POP_UP::hint);
    TheUIManager* manager = &w.ui();
    hhpop::Counter hidden(TheEventManager::OnHidePopup);
    hhpop::Counter started(TheEventManager::OnStartScene);
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    w.tick(200);

    EXPECT_EQ(&w.ui(), manager);  // the Gameplay scene's copy removed itself
    EXPECT_EQ(w.engine->FindObjectsOfType<TheUIManager>().size(), 1u);
    EXPECT_TRUE(w.shown(POP_UP::rate_us));
    EXPECT_FALSE(w.shown(POP_UP::setting));
    EXPECT_FALSE(w.shown(POP_UP::hint));
    EXPECT_TRUE(w.ui().IS_SHOWING);  // the rate-us popup is still up
    EXPECT_EQ(hidden.count, 1);      // HideAll posts once
    EXPECT_EQ(started.count, 1);
    // HideAll leaves the showing list alone.
    EXPECT_EQ(w.showingList(), (std::vector<POP_UP>{POP_UP::setting, POP_UP::rate_us, POP_UP::hint}));

    eng::Canvas* canvas = w.ui().thisCanvas.get();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->renderCamera.get(), nullptr);
    EXPECT_EQ(canvas->renderCamera->gameObject()->name, "GameplayCamera");
    EXPECT_EQ(canvas->sortingLayer, TheUIManager::kGlobalUiSortingLayer);
    EXPECT_EQ(canvas->sortingOrder, 10000);
}

TEST(SceneSwitch, TheDataManagersResetOpensTheMenuThroughTheSwitcher) {
    {
        World w;
        w.open("End");
        // No popup manager in this scene: the data manager's call finds nothing to call.
        EXPECT_FALSE(TheDataManager::popupManager.OpenScene);
    }
    World m;
    m.open("Menu");
    m.tick();
    ASSERT_TRUE(TheDataManager::popupManager.OpenScene);
    TheDataManager::popupManager.OpenScene(SCENE::End);
    EXPECT_TRUE(m.ui().SCENE_MANAGER.IsLoadingScene());
    m.tick(200);
    EXPECT_EQ(m.engine->activeSceneName(), "End");
}

// ---- the back key ----

TEST(BackKey, ClosesThePopupOpenedLastOnePressAtATime) {
    World w;
    w.open();
    w.tick();
    w.ui().Show(POP_UP::hint);
    w.ui().Show(POP_UP::setting);
    w.back();
    w.tick();  // the hide runs with the manager's sequences of the next frame
    EXPECT_FALSE(w.shown(POP_UP::setting));
    EXPECT_TRUE(w.shown(POP_UP::hint));
    w.back();
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::hint));
    EXPECT_TRUE(w.showingList().empty());
    EXPECT_FALSE(w.ui().IS_SHOWING);
}

TEST(BackKey, DoesNothingWithoutAVisiblePopup) {
    World w;
    w.open();
    w.tick();
    w.back();
    w.tick();
    EXPECT_EQ(w.engine->trace.count("popup_hidden"), 0u);
    EXPECT_EQ(w.engine->activeSceneName(), "Menu");

    // The cover alone does not count, and the press does not stop the countdown.
    w.ui().SCENE_MANAGER.OpenScene(SCENE::Gameplay);
    w.tick();
    const float before = w.ui().SCENE_MANAGER.CountTime();
    w.back();
    EXPECT_LT(w.ui().SCENE_MANAGER.CountTime(), before);
    EXPECT_TRUE(w.shown(POP_UP::loading));
}

TEST(BackKey, APressOnAStaleEntryIsSpentRemovingIt) {
    World w;
    w.open();
    w.tick();
    w.ui().Show(POP_UP::rate_us);
    w.ui().Show(POP_UP::setting);
    w.ui().HideAll();  // setting goes, its entry stays last in the list
    ASSERT_TRUE(w.shown(POP_UP::rate_us));
    w.back();
    w.tick();
    EXPECT_TRUE(w.shown(POP_UP::rate_us));
    EXPECT_EQ(w.showingList(), std::vector<POP_UP>{POP_UP::rate_us});
    w.back();
    w.tick();
    EXPECT_FALSE(w.shown(POP_UP::rate_us));
}

TEST(BackKey, AVisiblePopupWithAnEmptyShowingListOnlyLetsTheCountdownRun) {
    World w;
    w.open();
    w.tick();
    w.popup(POP_UP::tutorial).Active(true);  // shown without Show: not in the list
    w.back();
    w.tick(2);
    EXPECT_TRUE(w.shown(POP_UP::tutorial));
    EXPECT_EQ(w.engine->trace.count("popup_hidden"), 0u);
}

}  // namespace
