// The ending on the shipped content: the song, the music, the rating prompt about 2 s in, the
// completion event once per visit, and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/TheAudioManager.h"
#include "game/services/TheGameStoreManager.h"
#include "game/shell/MainCode_End.h"
#include "shell_support.h"

namespace {

using hhshell::Game;

// From the menu to the ending the way the main door takes the player there.
void toTheEnd(Game& g) {
    g.start();
    g.frames(2);
    TheUIManager::GetInstance()->SCENE_MANAGER.OpenScene(MySceneManager::SCENE::End);
    ASSERT_TRUE(g.reachScene("End"));
}

TEST(Ending, SongMusicRatingAndCompletion) {
    Game g;
    toTheEnd(g);
    const long entered = Game::frameOf(g.matching("scene", "\"name\":\"End\"").back());
    g.seconds(3);
    auto* end = MainCode_End::GetInstance();
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->auSongOfMom, nullptr);

    const auto song = g.matching("sound", "\"clip\":\"" + end->auSongOfMom->name + "\"");
    ASSERT_EQ(song.size(), 1u);
    // The ending starts its first frame right after it is activated.
    EXPECT_LE(Game::frameOf(song[0]) - entered, 1);
    const auto music = g.events("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(Game::frameOf(music.back()), Game::frameOf(song[0]));

    const auto rate = g.matching("popup_shown", "\"rate_us\"");
    ASSERT_EQ(rate.size(), 1u);
    const long after = Game::frameOf(rate[0]) - Game::frameOf(song[0]);
    EXPECT_NEAR(after, 120, 2) << "frames at 60 a second";
    EXPECT_TRUE(g.showing(POP_UP::rate_us));

    ASSERT_EQ(g.count("analytics", "\"name\":\"complete\""), 1u);
}

// However the ending is reached it asks for a rating, through one popup manager: the menu's, brought
// along from the game, or, for an ending started on its own, one of its own.
TEST(Ending, TheRatingPromptComesWithOnePopupManagerEitherWay) {
    const struct {
        const char* way;
        bool fromTheGame;
    } ways[] = {{"from the game", true}, {"started on its own", false}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Game g;
        if (w.fromTheGame) {
            toTheEnd(g);
        } else {
            g.start("End");
        }
        g.seconds(3);
        EXPECT_EQ(g.engine->FindObjectsOfType<TheUIManager>().size(), 1u);
        EXPECT_EQ(g.shown("rate_us"), 1u);
        ASSERT_TRUE(g.showing(POP_UP::rate_us));
        // A prompt that can be answered: its back button closes it.
        g.tap(hhshell::popupButton("RateUs", "buBack"));
        g.frames(2);
        EXPECT_FALSE(g.showing(POP_UP::rate_us));
    }
}

// However the ending is reached its song and one new track play through one audio manager: the
// menu's, brought along from the game with the player's music setting, or, for an ending started on
// its own, one of its own.
TEST(Ending, TheSongAndTheMusicPlayThroughOneAudioManagerEitherWay) {
    const struct {
        const char* way;
        bool fromTheGame;
    } ways[] = {{"from the game with the music off", true}, {"started on its own", false}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Game g;
        long entered = 0;
        if (w.fromTheGame) {
            g.start();
            g.frames(2);
            TheAudioManager::GetInstance()->MUSIC.Mute(true);
            toTheEnd(g);
            entered = Game::frameOf(g.matching("scene", "\"name\":\"End\"").back());
        } else {
            g.start("End");
        }
        g.seconds(1);
        EXPECT_EQ(g.engine->FindObjectsOfType<TheAudioManager>().size(), 1u);
        const MainCode_End* end = MainCode_End::GetInstance();
        ASSERT_TRUE(end && end->auSongOfMom);
        EXPECT_EQ(g.count("sound", "\"clip\":\"" + end->auSongOfMom->name + "\""), 1u);
        std::vector<std::string> tracks;
        for (const std::string& e : g.events("music"))
            if (Game::frameOf(e) >= entered) tracks.push_back(e);
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_NE(tracks[0].find(w.fromTheGame ? "\"muted\":true" : "\"muted\":false"), std::string::npos)
            << tracks[0];
        EXPECT_TRUE(TheAudioManager::GetInstance()->MUSIC.isPlaying());
    }
}

TEST(Ending, EveryVisitPostsCompleteOnce) {
    Game g;
    toTheEnd(g);
    g.seconds(3);
    EXPECT_EQ(g.count("analytics", "\"name\":\"complete\""), 1u);
    TheUIManager::GetInstance()->SCENE_MANAGER.OpenScene(MySceneManager::SCENE::End);
    ASSERT_TRUE(g.until([&] { return g.entered("End") == 2u; }));
    g.seconds(3);
    EXPECT_EQ(g.count("analytics", "\"name\":\"complete\""), 2u);
    // The rate-us popup of the first visit survived the switch and was shown again.
    EXPECT_EQ(g.shown("rate_us"), 2u);
}

TEST(Ending, SettingsFromTheEnding) {
    Game g;
    toTheEnd(g);
    g.seconds(3);
    TheUIManager::GetInstance()->Hide(POP_UP::rate_us, 0);
    g.frames(2);
    g.tap("/EndCanvas/SafeArea/buSetting");
    EXPECT_TRUE(g.showing(POP_UP::setting));
    g.tap(hhshell::popupButton("Setting", "buMenu"));
    ASSERT_TRUE(g.until([&] { return g.entered("Menu") == 2u; }));
}

// The other games' buttons by platform: icons and links only where there is a store.
struct Platform {
    const char* name;
    eng::Platform platform;
};

class EndingStore : public ::testing::TestWithParam<Platform> {};

TEST_P(EndingStore, OtherGames) {
    const Platform& p = GetParam();
    Game g(p.platform);
    toTheEnd(g);
    g.seconds(3);
    TheUIManager::GetInstance()->Hide(POP_UP::rate_us, 0);
    g.frames(2);
    auto* store = TheGameStoreManager::GetInstance();
    ASSERT_NE(store, nullptr);
    const auto* first = store->Get(TheGameStoreManager::GAME::veil_of_murmurs_1);
    const auto* second = store->Get(TheGameStoreManager::GAME::veil_of_murmurs_2);
    ASSERT_TRUE(first && second);
    auto* end = MainCode_End::GetInstance();
    const eng::Sprite* icon1 = end->buAds1->GetComponent<eng::Image>()->sprite;
    const eng::Sprite* icon2 = end->buAds2->GetComponent<eng::Image>()->sprite;
    ASSERT_TRUE(icon1 && icon2);

    // The ending's buttons make no click sound of their own.
    const size_t clicks = g.played(TheAudioManager::SoundManager::SOUND::uiClick);
    g.tap("/EndCanvas/SafeArea/buAds1");
    g.tap("/EndCanvas/SafeArea/buAds2");
    auto& urls = g.engine->openedUrls();
    switch (p.platform) {
        case eng::Platform::Android:
            EXPECT_EQ(icon1, first->sprGooglePlayIcon);
            EXPECT_EQ(icon2, second->sprGooglePlayIcon);
            EXPECT_EQ(urls, (std::vector<std::string>{first->strGooglePlayLink, second->strGooglePlayLink}));
            break;
        case eng::Platform::IPhone:
            EXPECT_EQ(icon1, first->sprAppleIcon);
            EXPECT_EQ(icon2, second->sprAppleIcon);
            EXPECT_EQ(urls, (std::vector<std::string>{first->strAppstoreLink, second->strAppstoreLink}));
            break;
        case eng::Platform::Desktop:
            // The editor's pictures stay, and there is no store to open.
            EXPECT_EQ(icon1->name, "icon_veil_1");
            EXPECT_EQ(icon2->name, "icon_veil_2");
            EXPECT_TRUE(urls.empty());
            break;
    }

    urls.clear();
    const InfoGame* info = TheDataManager::GetInstance()->CURRENT();
    ASSERT_NE(info, nullptr);
    g.tap("/EndCanvas/SafeArea/buLikeMe");
    g.tap("/EndCanvas/SafeArea/buMoreGame");
    EXPECT_EQ(urls, (std::vector<std::string>{info->strLinkLike, info->strLinkMoreGame}));
    EXPECT_EQ(g.played(TheAudioManager::SoundManager::SOUND::uiClick), clicks);
}

INSTANTIATE_TEST_SUITE_P(Platforms, EndingStore,
                         ::testing::Values(Platform{"Desktop", eng::Platform::Desktop},
                                           Platform{"Android", eng::Platform::Android},
                                           Platform{"IPhone", eng::Platform::IPhone}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
