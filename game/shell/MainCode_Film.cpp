/*
 * Turns a click on the skip button, or a call to the registered OpenGameplay operation, into a
 * request to the UI manager's scene switcher; without a UI manager nothing opens.
 */
#include "game/shell/MainCode_Film.h"

#include "engine/registry.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/popups/TheUIManager.h"

HH_COMPONENT(MainCode_Film) {
    c.field("buSkip", &MainCode_Film::buSkip);
    c.op("OpenGameplay", &MainCode_Film::OpenGameplay);
}

void MainCode_Film::Start() {
    buttons::RouteClicks(this, {buSkip.get()});
}

void MainCode_Film::SetButton(eng::Button* _bu) {
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::uiClick);
    // Without the null test, a null click would match an unset buSkip.
    if (_bu && _bu == buSkip.get()) OpenGameplay();
}

void MainCode_Film::OpenGameplay() {
    if (TheUIManager* ui = TheUIManager::GetInstance())
        ui->SCENE_MANAGER.OpenScene(MySceneManager::SCENE::Gameplay);
}
