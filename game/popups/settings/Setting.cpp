/*
 * Turns presses on the settings popup into mute changes, links, popups, scene changes or a quit.
 * Start registers the buttons, and SetButton compares the pressed one with the fields in turn. The
 * mute state lives in the audio manager, not here: OnEnable and the toggle presses call UpdateUI,
 * which reads it back and redraws both toggles. Popups and scenes go through the popup manager,
 * and those presses only click when it is missing. Quitting saves first, then waits in a sequence
 * before leaving.
 */
#include "game/popups/settings/Setting.h"

#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/services.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "game/services/InfoGameLinks.h"

HH_COMPONENT(Setting) {
    c.base<Popup>();
    c.field("buMusic", &Setting::buMusic);
    c.field("buSound", &Setting::buSound);
    c.field("buFacebook", &Setting::buFacebook);
    c.field("buMoregame", &Setting::buMoregame);
    c.field("buLike", &Setting::buLike);
    c.field("buBugReport", &Setting::buBugReport);
    c.field("buAboutUs", &Setting::buAboutUs);
    c.field("buTutorial", &Setting::buTutorial);
    c.field("buMenu", &Setting::buMenu);
    c.field("buQuit", &Setting::buQuit);
    c.field("buStory", &Setting::buStory);
    c.op("SetButton", &Setting::SetButton);
    c.op("UpdateUI", &Setting::UpdateUI);
}

namespace {

using SOUND = TheAudioManager::SoundManager::SOUND;
using SCENE = MySceneManager::SCENE;

void openScene(SCENE _scene) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->SCENE_MANAGER.OpenScene(_scene);
}

void showPopup(POP_UP _popup) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(_popup);
}

// Takes nothing from the popup, so it can run on whichever component starts it. The wait is in
// game time, unlike the real time used for popup delays.
eng::Sequence QuitLater() {
    co_await eng::WaitSeconds{Setting::kQuitDelay};
    eng::App::Quit();
}

// Grey with the "off" caption when muted, white with the "on" caption otherwise.
void ShowToggle(eng::Button* bu, eng::Text* caption, bool muted, const char* on, const char* off) {
    // One tint serves both image and caption, so the two cannot disagree.
    const eng::Color tint = muted ? buttons::kGrey : buttons::kWhite;
    if (bu)
        if (auto* image = bu->GetComponent<eng::Image>()) image->color = tint;
    if (caption) {
        caption->color = tint;
        caption->text = muted ? off : on;
    }
}
}  // namespace

eng::Text* Setting::txtMusic() const {
    return buttons::Caption(buMusic.get());
}
eng::Text* Setting::txtSound() const {
    return buttons::Caption(buSound.get());
}

void Setting::Start() {
    Popup::Start();
    buttons::RouteClicks(this, {buMusic.get(), buSound.get(), buFacebook.get(), buMoregame.get(),
                                buLike.get(), buBugReport.get(), buAboutUs.get(), buTutorial.get(),
                                buMenu.get(), buQuit.get(), buStory.get()});
}

void Setting::OnEnable() {
    UpdateUI();
}

void Setting::UpdateUI() {
    TheAudioManager* audio = TheAudioManager::GetInstance();
    // Without an audio manager both toggles keep the look they had.
    if (!audio) return;
    ShowToggle(buMusic.get(), txtMusic(), audio->MUSIC.Mute(), "Music on", "Music off");
    ShowToggle(buSound.get(), txtSound(), audio->SOUND.Mute(), "Sound on", "Sound off");
}

void Setting::SetButton(eng::Button* _bu) {
    // The close button belongs to the popup base: it plays the back sound, not the click.
    if (_bu && _bu == buBack.get()) {
        Popup::SetButton(_bu);
        return;
    }
    // Played before the branches, so a press on the sound toggle asks for its click under the old
    // mute state.
    TheAudioManager::Play(SOUND::uiClick);
    // Stops a null button from matching a button field that is unset.
    if (!_bu) return;
    TheAudioManager* audio = TheAudioManager::GetInstance();
    const InfoGame* info = TheDataManager::CurrentInfo();
    if (_bu == buMusic.get()) {
        // Mute() reads and Mute(bool) writes: with music on it reads false, so true is written and
        // UpdateUI then shows "Music off".
        if (audio) audio->MUSIC.Mute(!audio->MUSIC.Mute());
        UpdateUI();
    } else if (_bu == buSound.get()) {
        if (audio) audio->SOUND.Mute(!audio->SOUND.Mute());
        UpdateUI();
    } else if (_bu == buFacebook.get()) {
        if (info) OpenFacebook(*info);
    } else if (_bu == buMoregame.get()) {
        if (info) OpenStoreLink(*info);
    } else if (_bu == buLike.get()) {
        if (info) OpenGameLink(*info);
    } else if (_bu == buBugReport.get()) {
        if (info) SentContactMail(*info);
    } else if (_bu == buTutorial.get()) {
        // Nothing here hides the settings, so the new popup opens on top of them.
        showPopup(POP_UP::tutorial);
    } else if (_bu == buAboutUs.get()) {
        showPopup(POP_UP::about_us);
    } else if (_bu == buMenu.get()) {
        openScene(SCENE::Menu);
    } else if (_bu == buStory.get()) {
        openScene(SCENE::Trailer);
    } else if (_bu == buQuit.get()) {
        // Saved before the wait starts, so the save does not depend on the half second running
        // out.
        if (TheDataManager* data = TheDataManager::GetInstance()) data->SaveDataPlayer();
        // The wait runs on the persistent popup manager: closing this popup (the back key) within the
        // half second must not cancel a quit the player asked for.
        eng::Component* runner = TheUIManager::GetInstance();
        (runner ? runner : this)->StartSequence(QuitLater());
    }
}
