// The menu on the shipped content: the loading bar, the first start, a game in progress and the
// confirmation before it is replaced, and the menu's popups.
#include <gtest/gtest.h>

#include "game/shell/MainCode_Menu.h"
#include "shell_support.h"

namespace {

using hhshell::Game;
using hhshell::kMenu;
using SOUND = TheAudioManager::SoundManager::SOUND;

// A record that has been into the gameplay scene once, with gems to lose.
hhshell::PlayerData gameInProgress() {
    hhshell::PlayerData r;
    r.Init();
    r.iPlayingTime = 2;
    r.iPlayerGem = 9;
    r.SetStatus("r1_drawer", true);
    return r;
}

TEST(Menu, LoadingBarThenTheButtons) {
    Game g;
    g.start();
    g.frames(1);
    auto* menu = MainCode_Menu::GetInstance();
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->fLoadingTime, 0.5f);
    EXPECT_TRUE(g.active(kMenu + "/Loading"));
    EXPECT_FALSE(g.active(kMenu + "/UI"));

    g.seconds(menu->fLoadingTime / 2);
    EXPECT_NEAR(menu->imaLoading->fillAmount, 0.5f, 0.03f);
    EXPECT_FALSE(g.active(kMenu + "/UI"));

    g.seconds(menu->fLoadingTime / 2 + 0.05);
    EXPECT_FLOAT_EQ(menu->imaLoading->fillAmount, 1.0f);
    EXPECT_TRUE(g.active(kMenu + "/UI"));
    EXPECT_FALSE(g.active(kMenu + "/Loading"));
}

TEST(Menu, FirstStartContinueIsGreyAndNewGameGoesStraightToTheFilm) {
    Game g;
    g.start();
    ASSERT_TRUE(g.menuReady());
    auto* menu = MainCode_Menu::GetInstance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->buContinue->GetComponent<eng::Image>()->color, (eng::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(menu->buContinue->interactable);
    EXPECT_FALSE(std::filesystem::exists(g.savePath()));

    // Continue only clicks.
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(kMenu + "/UI/buContinue");
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 1);
    g.seconds(3);
    EXPECT_EQ(g.engine->activeSceneName(), "Menu");
    EXPECT_EQ(g.shown("loading"), 0u);
    EXPECT_EQ(g.played(SOUND::horror_sound_1), 0u);

    // New game: no question, a saved fresh record, the film.
    g.tap(kMenu + "/UI/buNewGame");
    EXPECT_FALSE(g.active(kMenu + "/NoteNewGame"));
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 2);
    EXPECT_EQ(saved->iPlayingTime, 1);
    ASSERT_TRUE(g.reachScene("Trailer"));
    EXPECT_EQ(g.entered("Gameplay"), 0u);
}

TEST(Menu, NewGameOverAGameInProgressAsksFirst) {
    Game g;
    g.writeSave(gameInProgress());
    g.start();
    ASSERT_TRUE(g.menuReady());
    auto* menu = MainCode_Menu::GetInstance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->buContinue->GetComponent<eng::Image>()->color, eng::Color::white());

    g.tap(kMenu + "/UI/buNewGame");
    EXPECT_TRUE(g.active(kMenu + "/NoteNewGame"));
    // The panel covers the menu: a tap where continue is lands on the panel's backdrop.
    g.tap(kMenu + "/UI/buContinue");
    EXPECT_EQ(g.shown("loading"), 0u);

    g.tap(kMenu + "/NoteNewGame/Panel/buNoteBack");
    EXPECT_FALSE(g.active(kMenu + "/NoteNewGame"));
    EXPECT_EQ(g.readSave()->iPlayerGem, 9);

    g.tap(kMenu + "/UI/buNewGame");
    ASSERT_TRUE(g.active(kMenu + "/NoteNewGame"));
    const size_t horror = g.played(SOUND::horror_sound_1);
    g.tap(kMenu + "/NoteNewGame/Panel/buNoteOk");
    EXPECT_EQ(g.played(SOUND::horror_sound_1), horror + 1);
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->iPlayerGem, 2);
    EXPECT_EQ(saved->iPlayingTime, 1);
    EXPECT_FALSE(saved->GetStatus("r1_drawer"));
    EXPECT_EQ(g.record()->iPlayerGem, 2);
    ASSERT_TRUE(g.reachScene("Trailer"));
}

TEST(Menu, ContinueOpensTheGameBehindTheLoadingScreenWithTheHorrorSound) {
    Game g;
    g.writeSave(gameInProgress());
    g.start();
    ASSERT_TRUE(g.menuReady());
    g.tap(kMenu + "/UI/buContinue");
    // Both at once, in the frame of the click.
    const auto clicks = g.events("click");
    ASSERT_EQ(clicks.size(), 1u);
    const auto horror = g.sounds(SOUND::horror_sound_1);
    ASSERT_EQ(horror.size(), 1u);
    EXPECT_EQ(Game::frameOf(horror[0]), Game::frameOf(clicks[0]));
    const auto loading = g.matching("popup_shown", "\"loading\"");
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_EQ(Game::frameOf(loading[0]), Game::frameOf(clicks[0]));
    ASSERT_TRUE(g.reachScene("Gameplay"));
    EXPECT_EQ(g.entered("Trailer"), 0u);
}

// Tutorial and settings: one click sound, one popup, once.
class MenuPopup : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(MenuPopup, OneClickOnePopup) {
    const auto [button, popup] = GetParam();
    Game g;
    g.start();
    ASSERT_TRUE(g.menuReady());
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(kMenu + "/UI/" + button);
    g.frames(2);
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 1);
    EXPECT_EQ(g.shown(popup), 1u);
    POP_UP id{};
    ASSERT_TRUE(PopupByName(popup, id));
    EXPECT_TRUE(g.showing(id));
    EXPECT_EQ(TheUIManager::GetInstance()->LIST_SHOWING_POPUP.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuPopup,
                         ::testing::Values(std::pair{"buTutorial", "tutorial"},
                                           std::pair{"buSetting", "setting"}),
                         [](const auto& p) { return std::string(p.param.second); });

// More games and like us open the current record's links (the desktop uses the Google Play record).
TEST(Menu, StoreLinks) {
    Game g;
    g.start();
    ASSERT_TRUE(g.menuReady());
    const InfoGame* info = TheDataManager::GetInstance()->CURRENT();
    ASSERT_NE(info, nullptr);
    g.tap(kMenu + "/UI/buMoregame");
    g.tap(kMenu + "/UI/buLikeUs");
    ASSERT_EQ(g.engine->openedUrls().size(), 2u);
    EXPECT_EQ(g.engine->openedUrls()[0], info->strLinkMoreGame);
    EXPECT_EQ(g.engine->openedUrls()[1], info->strLinkLike);
}

}  // namespace
