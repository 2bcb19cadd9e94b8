/*
 * Passes calls from the room side to the audio manager, the popup manager and the registered
 * heads-up display. Each function looks its target up anew at the call and does nothing, or
 * answers false, when there is none. The display is held as a bare pointer beside a life token,
 * and Current hands the pointer out only while that token reads true.
 */
#include "game/feedback/GameFeedback.h"

namespace {

// Held with the display's life token, so a destroyed screen reads as none.
HeadsUpDisplay* gDisplay = nullptr;
// Must change together with gDisplay: the pointer alone cannot tell whether its object still
// exists.
eng::LifeToken gDisplayLife;

}  // namespace

HeadsUpDisplay* HeadsUpDisplay::Current() {
    return gDisplayLife && *gDisplayLife ? gDisplay : nullptr;
}

// Passing nullptr also drops the token, so Current returns nullptr from then on. A later
// registration replaces the earlier one.
void HeadsUpDisplay::Register(HeadsUpDisplay* _self, const eng::LifeToken& _life) {
    gDisplay = _self;
    gDisplayLife = _self ? _life : eng::LifeToken{};
}

namespace feedback {

void PlaySound(SOUND sound) {
    if (TheAudioManager* audio = TheAudioManager::GetInstance()) audio->SOUND.PlaySound(sound);
}

void PlayClip(const eng::AudioClip* clip) {
    if (!clip) return;
    if (TheAudioManager* audio = TheAudioManager::GetInstance()) audio->SOUND.PlayOneShot(clip, 1);
}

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
    // A track that is already playing is left alone, so it does not start over.
    if (TheAudioManager* audio = TheAudioManager::GetInstance())
        if (!audio->MUSIC.isPlaying()) audio->MUSIC.Play();
}

void ShowTextInfo(const std::string& text) {
    if (HeadsUpDisplay* hud = HeadsUpDisplay::Current()) hud->ShowTextInfo(text);
}

void ShowView(eng::Camera* camera, bool isZoomCamera) {
    if (HeadsUpDisplay* hud = HeadsUpDisplay::Current()) hud->ShowView(camera, isZoomCamera);
}

void ShowSkipPuzzle(bool act, Puzzle* puzzle) {
    if (HeadsUpDisplay* hud = HeadsUpDisplay::Current()) hud->ShowSkipPuzzle(act, puzzle);
}

void ShowMainBook() {
    if (HeadsUpDisplay* hud = HeadsUpDisplay::Current()) hud->ShowMainBook();
}

void ShowPanel(bool act) {
    if (HeadsUpDisplay* hud = HeadsUpDisplay::Current()) hud->ShowPanel(act);
}

}  // namespace feedback
