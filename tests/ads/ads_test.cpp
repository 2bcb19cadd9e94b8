// Rewarded video on the shipped menu: the ads manager with its two local test networks (steered by
// their settings through the environment), the free-gem popups and the gem counter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/components.h"
#include "engine/engine.h"
#include "engine/persist/settings.h"
#include "engine/ui.h"
#include "game/ads/FreeGemPopups.h"
#include "game/ads/TheAdsManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "support/scoped_env.h"
#include "support/temp_content.h"

namespace {

using REWARED_VIDEO = TheAdsManager::REWARED_VIDEO;
using Kv = std::vector<std::pair<std::string, std::string>>;

struct Menu {
    hhtest::TempDir dir;
    std::vector<std::unique_ptr<hhtest::ScopedEnv>> env;
    std::unique_ptr<eng::Engine> engine;

    // `settings`: key, value pairs of the networks' settings (ads_primary_fail_load, ...).
    explicit Menu(std::vector<std::pair<std::string, std::string>> settings = {},
                  eng::Platform platform = eng::Platform::Desktop, eng::Vec2 screen = {1280, 720}) {
        for (const char* net : {"primary", "secondary"})
            for (const char* k : {"load_delay", "video_seconds", "fail_load", "fail_show", "close_after"}) {
                const std::string key = std::string("ads_") + net + "_" + k;
                const char* value = nullptr;
                for (auto& [sk, sv] : settings)
                    if (sk == key) value = sv.c_str();
                env.push_back(
                    std::make_unique<hhtest::ScopedEnv>(eng::Settings::EnvironmentName(key).c_str(), value));
            }
        eng::EngineConfig cfg;
        cfg.contentDir = HH_SOURCE_DIR "/content";
        cfg.dataDir = dir.path() + "/data";
        cfg.platform = platform;
        cfg.screen = screen;
        cfg.seeded = true;
        engine = std::make_unique<eng::Engine>(cfg);
        engine->LoadScene("Menu");
    }
    ~Menu() { engine->shutdown(); }

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine->tick();
    }
    TheAdsManager& ads() const { return *TheAdsManager::Instance; }
    TheUIManager& ui() const { return *TheUIManager::GetInstance(); }
    int gems() const { return TheDataManager::GetInstance()->PLAYER_DATA->iPlayerGem; }
    size_t count(const std::string& event, const std::string& network = "") const {
        size_t n = 0;
        for (const std::string& l : engine->trace.events(event))
            if (network.empty() || l.find("\"network\":\"" + network + "\"") != std::string::npos) ++n;
        return n;
    }
    size_t shown(const std::string& popup) const {
        size_t n = 0;
        for (const std::string& l : engine->trace.events("popup_shown"))
            if (l.find("\"popup\":\"" + popup + "\"") != std::string::npos) ++n;
        return n;
    }
    void tap(const std::string& path) {
        eng::Vec2 at;
        eng::GameObject* o = engine->Find(path);
        ASSERT_TRUE(o && engine->screenPointOf(o, at)) << path << " is not on screen";
        engine->injectInput({eng::InputEvent::PointerDown, at});
        engine->tick();
        engine->injectInput({eng::InputEvent::PointerUp, at});
        engine->tick();
    }
};

// What a show on each network pays: the secondary pays finished or skipped alike; the primary only
// when watched to the end; both reload afterwards.
struct ShowCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    const char* network;  // the one that shows
    bool pays;
};

class Shows : public ::testing::TestWithParam<ShowCase> {};

TEST_P(Shows, PayOrNotAndLoadAgain) {
    const ShowCase& c = GetParam();
    Menu m(c.settings);
    m.seconds(4);  // Init at 0.5 s, loads of 2 s
    ASSERT_TRUE(m.ads().isReadyRewardedVideoAd());
    const size_t primaryLoads = m.count("ad_load", "primary");
    m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);
    m.seconds(0.1);
    ASSERT_EQ(m.count("ad_show", c.network), 1u);
    // The video covers the window, and the game is silent under it.
    ASSERT_NE(m.engine->Find("/AdVideo/Close"), nullptr);
    for (eng::AudioSource* s : m.engine->FindObjectsOfType<eng::AudioSource>()) EXPECT_TRUE(s->mute);
    m.seconds(6);
    EXPECT_EQ(m.count("ad_closed", c.network), 1u);
    EXPECT_EQ(m.engine->Find("/AdVideo"), nullptr);
    for (eng::AudioSource* s : m.engine->FindObjectsOfType<eng::AudioSource>()) EXPECT_FALSE(s->mute);
    EXPECT_EQ(m.shown("get_free_gold"), c.pays ? 1u : 0u);
    EXPECT_EQ(m.ui().IsShowing(POP_UP::get_free_gold), c.pays);
    // Loaded again on both: the primary after its close or payout (or at the show request when it
    // had nothing), the secondary 1 s after its show.
    m.seconds(3);
    EXPECT_GT(m.count("ad_load", "primary"), primaryLoads);
    if (std::string(c.network) == "secondary") {
        EXPECT_EQ(m.count("ad_load", "secondary"), 2u);
        EXPECT_TRUE(m.ads().thisSecondaryAds.isAdReadyToShow_RewardedVideo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ads, Shows,
    ::testing::Values(
        ShowCase{"PrimaryWatched", {}, "primary", true},
        ShowCase{"PrimaryClosedEarly", {{"ads_primary_close_after", "1"}}, "primary", false},
        ShowCase{"SecondaryWhenPrimaryHasNothing", {{"ads_primary_fail_load", "1"}}, "secondary", true},
        ShowCase{"SecondarySkippedStillPays",
                 {{"ads_primary_fail_load", "1"}, {"ads_secondary_close_after", "1"}},
                 "secondary",
                 true}),
    [](const ::testing::TestParamInfo<ShowCase>& i) { return std::string(i.param.name); });

TEST(Ads, AFailedPrimaryLoadWaitsForTheNextShowRequest) {
    Menu m(Kv{{"ads_primary_fail_load", "1"}, {"ads_secondary_fail_load", "1"}});
    m.seconds(12);
    EXPECT_EQ(m.count("ad_load", "primary"), 1u);  // not retried by itself
    EXPECT_EQ(m.count("ad_load", "secondary"), 1u);
    EXPECT_FALSE(m.ads().isReadyRewardedVideoAd());
    m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);  // nothing to show: nothing shown...
    m.seconds(3);
    EXPECT_EQ(m.count("ad_show"), 0u);
    EXPECT_EQ(m.count("ad_load", "primary"), 2u);  // ...but the primary tries again
    EXPECT_EQ(m.shown("get_free_gold"), 0u);
}

TEST(Ads, AVideoThatFailsToOpenPaysNothingAndLoadsAgain) {
    Menu m(Kv{{"ads_primary_fail_show", "1"}});
    m.seconds(4);
    m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);
    m.seconds(3);
    ASSERT_EQ(m.count("ad_show", "primary"), 1u);
    EXPECT_NE(m.engine->trace.events("ad_show")[0].find("\"ok\":false"), std::string::npos);
    EXPECT_EQ(m.engine->Find("/AdVideo"), nullptr);
    EXPECT_EQ(m.count("ad_load", "primary"), 2u);
    EXPECT_EQ(m.shown("get_free_gold"), 0u);
}

TEST(Ads, NothingBeforeInitAndADisabledNetworkIsNeverReady) {
    Menu m(Kv{{"ads_primary_fail_load", "1"}});
    m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);  // before Init: no ad anywhere
    m.seconds(4);
    EXPECT_EQ(m.count("ad_show"), 0u);
    ASSERT_TRUE(m.ads().thisSecondaryAds.isAdReadyToShow_RewardedVideo);
    EXPECT_TRUE(m.ads().isReadyRewardedVideoAd());
    m.ads().thisSecondaryAds.isEnable = false;
    EXPECT_FALSE(m.ads().isReadyRewardedVideoAd());
    m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);
    m.seconds(1);
    EXPECT_EQ(m.count("ad_show"), 0u);
}

TEST(Ads, TwoRewardsInOneFrameOpenOnePopup) {
    Menu m;
    m.seconds(1);
    m.ads().eCurrentRewarded = REWARED_VIDEO::free_gem;
    m.ads().eCurrentRewarded = REWARED_VIDEO::free_gem;
    m.seconds(0.5);
    EXPECT_EQ(m.shown("get_free_gold"), 1u);
    EXPECT_EQ(m.ads().eCurrentRewarded.load(), REWARED_VIDEO::Null);
}

TEST(Ads, TheSecondaryPlacementFollowsThePlatform) {
    for (auto [platform, id] : {std::pair{eng::Platform::IPhone, "Rewarded_iOS"},
                                std::pair{eng::Platform::Android, "Rewarded_Android"},
                                std::pair{eng::Platform::Desktop, "Rewarded_Android"}}) {
        Menu m(std::vector<std::pair<std::string, std::string>>{}, platform);
        EXPECT_EQ(TheAdsManager::strSecondaryRewaredPlacementId(), id);
    }
}

// At every screen shape the video's close button lies whole on the screen and ends the video unpaid,
// and its texts are set in the game's faces.
TEST(Ads, TheVideosCloseButtonIsOnScreenAndEndsItUnpaid) {
    for (const eng::Vec2 screen : {eng::Vec2{1280, 720}, eng::Vec2{1024, 768}, eng::Vec2{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                     std::to_string(static_cast<int>(screen.y)));
        Menu m({}, eng::Platform::Desktop, screen);
        m.seconds(4);
        m.ads().WatchRewardedVideo(REWARED_VIDEO::free_gem);
        m.seconds(1);
        eng::GameObject* video = m.engine->Find("/AdVideo");
        ASSERT_NE(video, nullptr);
        size_t texts = 0;
        const auto faces = [&](const auto& self, const eng::GameObject* o) -> void {
            if (const auto* t = o->GetComponent<eng::Text>()) {
                ++texts;
                EXPECT_TRUE(t->font == "text" || t->font == "title") << o->path() << ": " << t->font;
            }
            for (const eng::GameObject* child : o->children()) self(self, child);
        };
        faces(faces, video);
        EXPECT_EQ(texts, 4u);
        const eng::Rect close =
            m.engine->Find("/AdVideo/Close")->GetComponent<eng::RectTransform>()->screenRect();
        EXPECT_GE(close.x, 0);
        EXPECT_GE(close.y, 0);
        EXPECT_LE(close.x + close.w, screen.x);
        EXPECT_LE(close.y + close.h, screen.y);
        m.tap("/AdVideo/Close");
        m.seconds(1);
        ASSERT_EQ(m.count("ad_closed", "primary"), 1u);
        EXPECT_NE(m.engine->trace.events("ad_closed")[0].find("\"finished\":false"), std::string::npos);
        EXPECT_EQ(m.count("ad_reward"), 0u);
        EXPECT_EQ(m.shown("get_free_gold"), 0u);
    }
}

// The collection pays once a showing, saves, and works again at the next showing.
TEST(FreeGems, TheCollectButtonPaysOnceAShowing) {
    Menu m;
    m.seconds(1);
    const int before = m.gems();
    for (int showing = 1; showing <= 2; ++showing) {
        m.ads().eCurrentRewarded = REWARED_VIDEO::free_gem;
        m.seconds(0.2);
        ASSERT_TRUE(m.ui().IsShowing(POP_UP::get_free_gold));
        m.tap("/PopupCanvas/GetFreeGold/Panel/buGetFreeGold");
        m.tap("/PopupCanvas/GetFreeGold/Panel/buGetFreeGold");
        EXPECT_EQ(m.gems(), before + 2 * showing);
        m.seconds(1);
        EXPECT_FALSE(m.ui().IsShowing(POP_UP::get_free_gold));
    }
    EXPECT_GE(m.engine->trace.count("save"), 2u);
}

// The offer stays locked until a video is ready, then unlocks by the next frame; the counter follows
// the record within a frame and opens the offer.
TEST(FreeGems, TheOfferUnlocksWhenAVideoIsReadyAndTheCounterFollows) {
    Menu m;
    m.seconds(0.2);
    m.ui().Show(POP_UP::more_gems);
    m.seconds(0.1);
    eng::GameObject* lock = m.engine->Find("/PopupCanvas/MoreGems/Panel/buFreeGems/Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->activeSelf());
    while (!m.ads().isReadyRewardedVideoAd()) m.engine->tick();
    m.engine->tick();
    EXPECT_FALSE(lock->activeSelf());

    TheDataManager::GetInstance()->PLAYER_DATA->iPlayerGem = 7;
    m.engine->tick();
    EXPECT_EQ(m.engine->Find("/PopupCanvas/MoreGems/Panel/GemBoard/Count")->GetComponent<eng::Text>()->text,
              "7");
    // The offer leads to the watch popup, whose button starts the video and closes it.
    m.tap("/PopupCanvas/MoreGems/Panel/buFreeGems");
    m.seconds(0.1);
    ASSERT_TRUE(m.ui().IsShowing(POP_UP::watch_ads));
    m.tap("/PopupCanvas/WatchAds/Panel/buWatchAds");
    m.seconds(0.1);
    EXPECT_FALSE(m.ui().IsShowing(POP_UP::watch_ads));
    EXPECT_EQ(m.count("ad_show"), 1u);
    m.seconds(6);
    m.tap("/PopupCanvas/GetFreeGold/Panel/buGetFreeGold");
    EXPECT_EQ(m.gems(), 9);
}

}  // namespace
