// A player's first evening, end to end on the shipped content: the menu's bar, a new game, the film
// skipped, the house, the settings from the gameplay screen, back to the menu, continue, quit.
#include <gtest/gtest.h>

#include "game/popups/settings/Setting.h"
#include "shell_support.h"
#include "support/walk.h"

namespace {

using hhshell::Game;
using hhshell::kMenu;
using hhshell::popupButton;

// Runs until the loading cover is gone after a switch.
bool settled(Game& g) {
    return g.until([&] { return !g.showing(POP_UP::loading); });
}

// Presses back until no popup shows, one press per popup and a few to spare; false if one stays.
bool closeWithBack(Game& g) {
    for (int press = 0; press < 4 && TheUIManager::GetInstance()->IsShowing(); ++press) {
        g.back();
        g.frames(2);
    }
    return !TheUIManager::GetInstance()->IsShowing();
}

TEST(Journey, NewGameFilmHouseSettingsMenuContinueQuit) {
    Game g;
    g.start();
    // Menu, new game, the film skipped: the shipped walkthrough, up to the first visit's help.
    hhtest::Walk walk;
    ASSERT_TRUE(walk.to(*g.engine, "first_visit"));
    // Whatever the house shows on a first visit (how to play) is closed with the back key.
    ASSERT_TRUE(closeWithBack(g)) << "the back key leaves a popup open";

    g.tap("/HUD/Panel/buSetting");
    ASSERT_TRUE(g.showing(POP_UP::setting));
    g.tap(popupButton("Setting", "buMusic"));
    g.tap(popupButton("Setting", "buSound"));
    auto* s = g.get<Setting>(hhshell::kPopups + "/Setting");
    EXPECT_EQ(s->txtMusic()->text, "Music off");
    EXPECT_EQ(s->txtSound()->text, "Sound off");

    g.tap(popupButton("Setting", "buMenu"));
    ASSERT_TRUE(g.until([&] { return g.entered("Menu") == 2u; }));
    ASSERT_TRUE(settled(g));
    EXPECT_FALSE(g.showing(POP_UP::setting));
    ASSERT_TRUE(hhtest::Walk("until @/MenuCanvas/SafeArea/UI/buContinue\n").to(*g.engine));
    // The game has been into the house: continue is lit and leads back there.
    EXPECT_FALSE(g.record()->IS_FIRSTTME());
    EXPECT_EQ(g.get<eng::Image>(kMenu + "/UI/buContinue")->color, eng::Color::white());
    ASSERT_TRUE(hhtest::ContinueIntoTheHouse(*g.engine));
    EXPECT_EQ(g.entered("Gameplay"), 2u);
    ASSERT_TRUE(closeWithBack(g)) << "the back key leaves a popup open";

    g.tap("/HUD/Panel/buSetting");
    ASSERT_TRUE(g.showing(POP_UP::setting));
    // The popup remembers nothing itself: the captions come from the record.
    EXPECT_EQ(s->txtMusic()->text, "Music off");
    g.tap(popupButton("Setting", "buQuit"));
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->bMusicMuted);
    EXPECT_TRUE(saved->bSoundMuted);
    EXPECT_FALSE(saved->IS_FIRSTTME());
    g.seconds(0.6);
    EXPECT_TRUE(g.engine->quitRequested());
}

}  // namespace
