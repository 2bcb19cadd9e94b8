/*
 * Forwards each call to its manager after looking that manager up anew, so nothing is cached here
 * and a call without its manager does nothing.
 */
#include "game/rooms/GameFeedback.h"

#include "game/inventory/MainCode_Gameplay.h"

namespace feedback {

void PlaySound(SOUND sound) {
    if (TheAudioManager* audio = TheAudioManager::GetInstance()) audio->SOUND.PlaySound(sound);
}

void PlayClip(const eng::AudioClip* clip) {
    if (!clip) return;
    if (TheAudioManager* audio = TheAudioManager::GetInstance()) audio->SOUND.PlayOneShot(clip, 1);
}

// Without a UI manager the answer is false, so touches still get through.
bool PopupShowing() {
    TheUIManager* ui = TheUIManager::GetInstance();
    return ui && ui->IS_SHOWING;
}

void ShowPopup(POP_UP popup) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(popup);
}

void ShowPopup(POP_UP popup, float delay) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(popup, delay);
}

void KeepMusicPlaying() {
    // A track already playing is left alone, so repeated calls do not restart it.
    if (TheAudioManager* audio = TheAudioManager::GetInstance())
        if (!audio->MUSIC.isPlaying()) audio->MUSIC.Play();
}

void ShowTextInfo(const std::string& text) {
    if (MainCode_Gameplay* screen = MainCode_Gameplay::GetInstance())
        screen->thisUIManager.ShowTextInfo(text);
}

}  // namespace feedback
