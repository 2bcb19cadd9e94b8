// The settings popup on the shipped content: the toggles and their captions, the links, the scenes
// it leads to, and quitting.
#include <gtest/gtest.h>

#include "game/popups/settings/Setting.h"
#include "shell_support.h"

namespace {

using hhshell::Game;
using hhshell::kMenu;
using hhshell::popupButton;
using SOUND = TheAudioManager::SoundManager::SOUND;

// The colour of a muted toggle. 0.5 and 1 are exact in a float, so the comparisons need no
// tolerance.
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// The menu with the settings popup open.
Setting* openSettings(Game& g) {
    // The game starts here, so a save file that a test wants loaded must be written before
    // openSettings is called.
    g.start();
    EXPECT_TRUE(g.menuReady());
    g.tap(kMenu + "/UI/buSetting");
    g.frames(1);
    auto* s = g.get<Setting>(hhshell::kPopups + "/Setting");
    // ASSERT_NE would not compile here, as it returns without a value. The helper therefore
    // carries on after a failure, and a test that uses the pointer has to check it for null
    // itself.
    EXPECT_NE(s, nullptr);
    EXPECT_TRUE(g.showing(POP_UP::setting));
    return s;
}

// One on/off button of the popup. The member pointers let a single test body reach the caption and
// the flag of either toggle.
struct Toggle {
    const char* name;
    const char* button;
    const char* on;
    const char* off;
    eng::Text* (Setting::*caption)() const;
    // True means muted, so it is true while the caption reads off.
    bool TheDataManager::ThePlayerData::*flag;
    bool musicSource;  // which source the flag mutes
};

class SettingToggle : public ::testing::TestWithParam<Toggle> {};

TEST_P(SettingToggle, TwoPressesLeaveItAsItWas) {
    const Toggle& t = GetParam();
    Game g;
    Setting* s = openSettings(g);
    ASSERT_NE(s, nullptr);
    eng::Text* caption = (s->*t.caption)();
    ASSERT_NE(caption, nullptr);
    auto* image = g.get<eng::Image>(popupButton("Setting", t.button));
    ASSERT_NE(image, nullptr);
    TheAudioManager* audio = TheAudioManager::GetInstance();
    // Both sources are watched, so a toggle that mutes the wrong one, or both, fails.
    eng::AudioSource* own = (t.musicSource ? audio->MUSIC._audioSource : audio->SOUND._audioSource).get();
    eng::AudioSource* other = (t.musicSource ? audio->SOUND._audioSource : audio->MUSIC._audioSource).get();
    EXPECT_EQ(caption->text, t.on);
    EXPECT_EQ(image->color, eng::Color::white());

    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(popupButton("Setting", t.button));
    EXPECT_EQ(caption->text, t.off);
    EXPECT_EQ(caption->color, kGrey);
    EXPECT_EQ(image->color, kGrey);
    EXPECT_TRUE(g.record()->*t.flag);
    EXPECT_TRUE(own->mute);
    EXPECT_FALSE(other->mute);

    g.tap(popupButton("Setting", t.button));
    EXPECT_EQ(caption->text, t.on);
    EXPECT_EQ(caption->color, eng::Color::white());
    EXPECT_EQ(image->color, eng::Color::white());
    EXPECT_FALSE(g.record()->*t.flag);
    EXPECT_FALSE(own->mute);
    // The click of the first press is heard (the second one is played after the sound is back on,
    // or was never muted for the music toggle).
    EXPECT_GE(g.played(SOUND::uiClick), clicks + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Toggles, SettingToggle,
    ::testing::Values(Toggle{"Music", "buMusic", "Music on", "Music off", &Setting::txtMusic,
                             &TheDataManager::ThePlayerData::bMusicMuted, true},
                      Toggle{"Sound", "buSound", "Sound on", "Sound off", &Setting::txtSound,
                             &TheDataManager::ThePlayerData::bSoundMuted, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Settings, MutedMusicFromTheSaveShowsMusicOffInGrey) {
    Game g;
    hhshell::PlayerData r;
    r.Init();
    // Only the music is muted, so the sound caption at the end shows that the two flags are read
    // separately.
    r.bMusicMuted = true;
    g.writeSave(r);
    Setting* s = openSettings(g);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->txtMusic()->text, "Music off");
    EXPECT_EQ(s->txtMusic()->color, kGrey);
    EXPECT_EQ(s->buMusic->GetComponent<eng::Image>()->color, kGrey);
    EXPECT_EQ(s->txtSound()->text, "Sound on");
}

TEST(Settings, TogglesDoNotSave) {
    Game g;
    hhshell::PlayerData r;
    r.Init();
    // Puts a file on disk with the music on. Without it readSave() would return null, and the last
    // line reads through that pointer.
    g.writeSave(r);
    openSettings(g);
    g.tap(popupButton("Setting", "buMusic"));
    EXPECT_FALSE(g.readSave()->bMusicMuted);
}

TEST(Settings, QuitSavesFirstAndEndsHalfASecondLater) {
    Game g;
    openSettings(g);
    // Leaves a change that is not yet on disk. With no file present before the quit, finding the
    // flag in the file afterwards proves that the quit button wrote it.
    g.tap(popupButton("Setting", "buMusic"));
    ASSERT_FALSE(std::filesystem::exists(g.savePath()));
    g.tap(popupButton("Setting", "buQuit"));
    auto saved = g.readSave();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->bMusicMuted);
    EXPECT_FALSE(g.engine->quitRequested());
    // The popup closed by the back key meanwhile: the quit still happens.
    g.back();
    g.frames(1);
    EXPECT_FALSE(g.showing(POP_UP::setting));
    // Counted from the release of the tap, the back key took 2 frames, the extra frame 1 and this
    // wait 24: at 27 frames the half second, 30 frames, is not over. The 9 frames of the next wait
    // bring it to 36.
    g.seconds(0.4);
    EXPECT_FALSE(g.engine->quitRequested());
    g.seconds(0.15);
    EXPECT_TRUE(g.engine->quitRequested());
}

// Where the popup leads: scenes, popups and links.
struct Action {
    const char* button;
    const char* scene;            // the scene switched to, or null
    const char* popup;            // the popup shown, or null
    // Points to a member, so the expected link is read from the current record when the test runs.
    std::string InfoGame::*link;  // the link opened, or null
    bool mail;
};

class SettingAction : public ::testing::TestWithParam<Action> {};

TEST_P(SettingAction, LeadsWhereItSays) {
    const Action& a = GetParam();
    Game g;
    openSettings(g);
    const InfoGame* info = TheDataManager::GetInstance()->CURRENT();
    ASSERT_NE(info, nullptr);
    // Taken after the popup is open, so the click that opened it is not counted.
    const size_t clicks = g.played(SOUND::uiClick);
    g.tap(popupButton("Setting", a.button));
    g.frames(1);
    EXPECT_EQ(g.played(SOUND::uiClick), clicks + 1);
    auto& urls = g.engine->openedUrls();
    if (a.link) {
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0], info->*a.link);
    } else if (a.mail) {
        ASSERT_EQ(urls.size(), 1u);
        // A search from the back that starts at position 0 can only match at the very beginning,
        // so this checks the start of the link and leaves the subject's text open.
        EXPECT_EQ(urls[0].rfind("mailto:" + info->strEmailReport + "?subject=", 0), 0u) << urls[0];
    } else {
        EXPECT_TRUE(urls.empty());
    }
    if (a.popup) {
        POP_UP id{};
        ASSERT_TRUE(PopupByName(a.popup, id));
        EXPECT_TRUE(g.showing(id));
        EXPECT_TRUE(g.showing(POP_UP::setting));  // underneath
    }
    if (a.scene) {
        // The game starts in the menu, which is its first activation, so going back there makes
        // two. The film has not been entered before and needs one.
        ASSERT_TRUE(
            g.until([&] { return g.entered(a.scene) == (std::string(a.scene) == "Menu" ? 2u : 1u); }));
        g.seconds(1);
        EXPECT_FALSE(g.showing(POP_UP::setting));
    } else {
        g.seconds(2);
        // Counts over the whole run, not just since the tap: neither the start into the menu nor
        // the button may have shown the loading popup.
        EXPECT_EQ(g.shown("loading"), 0u);
    }
}

// Each row names exactly one destination. Links must stay empty for the scene and popup rows, and
// the loading popup must stay away for the rows without a scene.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SettingAction,
    ::testing::Values(Action{"buFacebook", nullptr, nullptr, &InfoGame::strFacebook, false},
                      Action{"buMoregame", nullptr, nullptr, &InfoGame::strLinkMoreGame, false},
                      Action{"buLike", nullptr, nullptr, &InfoGame::strLinkLike, false},
                      Action{"buBugReport", nullptr, nullptr, nullptr, true},
                      Action{"buAboutUs", nullptr, "about_us", nullptr, false},
                      Action{"buTutorial", nullptr, "tutorial", nullptr, false},
                      Action{"buMenu", "Menu", nullptr, nullptr, false},
                      Action{"buStory", "Trailer", nullptr, nullptr, false}),
    [](const auto& p) { return std::string(p.param.button); });

TEST(Settings, CloseButtonPlaysTheBackSoundOnly) {
    Game g;
    openSettings(g);
    // Both counts are taken after the popup was opened, because that tap has already played a
    // click.
    const size_t clicks = g.played(SOUND::uiClick), backs = g.played(SOUND::uiBack);
    g.tap(popupButton("Setting", "buBack"));
    g.frames(1);
    EXPECT_FALSE(g.showing(POP_UP::setting));
    EXPECT_EQ(g.played(SOUND::uiClick), clicks);
    EXPECT_EQ(g.played(SOUND::uiBack), backs + 1);
}

}  // namespace
