// The scenes' sound beyond the music: an ambient bed under it in every scene, silent while the
// music is muted, and the opening film's scares each heard as its picture comes (the door slam).
#include <gtest/gtest.h>

#include "engine/components.h"
#include "game/audio/SceneAmbience.h"
#include "game/data/TheDataManager.h"
#include "shell_support.h"
#include "support/walk.h"

namespace {

using hhshell::Game;
using hhshell::kMenu;

TEST(Ambience, EverySceneHasItsBedUnderTheMusicAndItFollowsTheMusicSwitch) {
    Game g;
    g.start();
    g.seconds(1);
    // The menu's bed: looped, on its own source.
    ASSERT_EQ(g.matching("sound", "\"clip\":\"amb_menu\"").size(), 1u);
    EXPECT_NE(g.matching("sound", "\"clip\":\"amb_menu\"")[0].find("\"loop\":true"), std::string::npos);
    auto* source = g.get<eng::AudioSource>("/Ambience");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->mute);
    // The settings popup's switch mutes the music; the bed goes quiet with it, and comes back.
    TheAudioManager::GetInstance()->MUSIC.Mute(true);
    g.frames(2);
    EXPECT_TRUE(source->mute);
    TheAudioManager::GetInstance()->MUSIC.Mute(false);
    g.frames(2);
    EXPECT_FALSE(source->mute);
    // The house and the ending have theirs.
    for (auto [scene, clip] : {std::pair{MySceneManager::SCENE::Gameplay, "amb_house"},
                               std::pair{MySceneManager::SCENE::End, "amb_end"}}) {
        TheUIManager::GetInstance()->SCENE_MANAGER.OpenScene(scene);
        ASSERT_TRUE(g.reachScene(scene == MySceneManager::SCENE::End ? "End" : "Gameplay"));
        g.seconds(1);
        EXPECT_EQ(g.matching("sound", std::string("\"clip\":\"") + clip + "\"").size(), 1u) << clip;
    }
}

TEST(Ambience, TheFilmsScaresAreHeardWithTheirPictures) {
    Game g;
    g.start();
    ASSERT_TRUE(hhtest::Walk("until @/MenuCanvas/SafeArea/UI/buNewGame\n").to(*g.engine));
    g.tap(kMenu + "/UI/buNewGame");
    ASSERT_TRUE(g.reachScene("Trailer"));
    const long start = Game::frameOf(g.matching("scene", "\"name\":\"Trailer\"").back());
    ASSERT_TRUE(g.until([&] { return g.engine->activeSceneName() != "Trailer"; }, 60 * 40));
    EXPECT_EQ(g.matching("sound", "\"clip\":\"amb_film\"").size(), 1u);
    // Each cue once, at its picture: the car on the road, the door opening, the slam, the eyes.
    const std::pair<const char*, double> cues[] = {
        {"film_car", 0.2}, {"film_door_creak", 9.3}, {"film_door_slam", 13.85}, {"film_stinger", 18.45}};
    for (auto [clip, at] : cues) {
        const auto heard = g.matching("sound", std::string("\"clip\":\"") + clip + "\"");
        ASSERT_EQ(heard.size(), 1u) << clip;
        const double seconds = (Game::frameOf(heard[0]) - start) / 60.0;
        EXPECT_NEAR(seconds, at, 0.6) << clip;
    }
}

}  // namespace
