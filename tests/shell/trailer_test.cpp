// The opening film: its captions in turn, its end opening the gameplay scene, and the skip button.
#include <gtest/gtest.h>

#include "game/shell/MainCode_Film.h"
#include "shell_support.h"
#include "support/walk.h"

namespace {

using hhshell::Game;
using hhshell::kMenu;
using SOUND = TheAudioManager::SoundManager::SOUND;

// A new game from the menu, up to the film's first frame behind the loading screen.
void toTheFilm(Game& g) {
    g.start();
    ASSERT_TRUE(hhtest::Walk("until @/MenuCanvas/SafeArea/UI/buNewGame\n").to(*g.engine));
    g.tap(kMenu + "/UI/buNewGame");
    ASSERT_TRUE(g.reachScene("Trailer"));
}

int activeCaption(const Game& g) {
    int found = 0;
    for (int i = 1; i <= 5; ++i)
        if (g.active("/FilmCanvas/Band/Caption" + std::to_string(i))) {
            EXPECT_EQ(found, 0) << "two captions at once";
            found = i;
        }
    return found;
}

TEST(Trailer, PlaysItsPicturesInTurnAndOpensTheGameAtTheEnd) {
    Game g;
    toTheFilm(g);
    auto* film = g.get<eng::TimelinePlayer>("/Film");
    ASSERT_NE(film, nullptr);
    EXPECT_GE(film->duration, 15.0f);
    EXPECT_LE(film->duration, 30.0f);

    g.frames(1);
    EXPECT_TRUE(film->isPlaying());
    std::vector<int> seen;
    while (film->isPlaying() && g.engine->activeSceneName() == "Trailer") {
        const int c = activeCaption(g);
        if (c && (seen.empty() || seen.back() != c)) seen.push_back(c);
        g.frames(1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(g.reachScene("Gameplay"));
    EXPECT_EQ(g.entered("Gameplay"), 1u);
}

TEST(Trailer, SkipPressedTwiceSwitchesOnce) {
    Game g;
    toTheFilm(g);
    // Let the cover lift first, so the taps reach the button.
    ASSERT_TRUE(g.until([] { return !TheUIManager::GetInstance()->IsShowing(POP_UP::loading); }));
    const size_t clicks = g.played(SOUND::uiClick);
    const size_t loadings = g.shown("loading");
    g.tap("/FilmCanvas/SafeArea/buSkip");
    // The second press: the button itself, since the loading cover now lies over it.
    g.get<eng::Button>("/FilmCanvas/SafeArea/buSkip")->Click();
    g.frames(1);
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 2);
    EXPECT_EQ(g.shown("loading"), loadings + 1);
    ASSERT_TRUE(g.reachScene("Gameplay"));
    g.seconds(3);
    EXPECT_EQ(g.entered("Gameplay"), 1u);
    EXPECT_EQ(g.shown("loading"), loadings + 1);
}

// The film's end and a skip both ask for the switch: one switch.
TEST(Trailer, SkipAtTheFilmsEnd) {
    Game g;
    toTheFilm(g);
    auto* film = g.get<eng::TimelinePlayer>("/Film");
    ASSERT_TRUE(g.until([&] { return film->time() >= film->duration - 0.1f; }, 2400));
    MainCode_Film::GetInstance()->SetButton(MainCode_Film::GetInstance()->buSkip.get());
    ASSERT_TRUE(g.reachScene("Gameplay"));
    g.seconds(3);
    EXPECT_EQ(g.entered("Gameplay"), 1u);
}

// Each picture is got ready while the scene loads at the largest size its zoom reaches (at
// 1280x720 a unit is 100 pixels), so the zoom shrinks one sharp raster instead of making new ones.
TEST(Trailer, PicturesAreGotReadyAtTheEndOfTheirZoom) {
    Game g;
    toTheFilm(g);
    struct Want {
        const char* sprite;
        float zoom;
    };
    for (const Want want :
         {Want{"film_road", 1.08f}, Want{"film_stairs", 1.15f}, Want{"film_door_shut", 1.0f}}) {
        const eng::Sprite* sp = g.engine->assets.sprite(want.sprite);
        ASSERT_NE(sp, nullptr) << want.sprite;
        float widest = 0;
        for (const eng::SpriteUse& u : g.engine->spriteUses())
            if (u.sprite == sp) widest = std::max(widest, u.size.x);
        EXPECT_NEAR(widest, sp->worldSize().x * 100 * want.zoom, 1.0f) << want.sprite;
    }
}

}  // namespace
