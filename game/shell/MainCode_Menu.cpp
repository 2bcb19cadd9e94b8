/*
 * Runs the menu in two phases. Start hides the menu behind a loading bar, Update fills the bar
 * from frame time alone, and ShowMenu swaps the two when fCountTime reaches fLoadingTime. Clicks
 * go through SetButton, where firstTime() reads the player record afresh to choose the path for
 * New Game and Continue. Both ways to a new game end in StartNewGame, which replaces the record,
 * saves it and opens the trailer.
 */
#include "game/shell/MainCode_Menu.h"

#include <algorithm>
#include <memory>

#include "engine/registry.h"
#include "engine/services.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "game/services/InfoGameLinks.h"

HH_COMPONENT(MainCode_Menu) {
    c.field("objUI", &MainCode_Menu::objUI);
    c.field("objLoading", &MainCode_Menu::objLoading);
    c.field("imaLoading", &MainCode_Menu::imaLoading);
    c.field("buContinue", &MainCode_Menu::buContinue);
    c.field("buNewGame", &MainCode_Menu::buNewGame);
    c.field("buTutorial", &MainCode_Menu::buTutorial);
    c.field("buSetting", &MainCode_Menu::buSetting);
    c.field("buMoregame", &MainCode_Menu::buMoregame);
    c.field("buLikeUs", &MainCode_Menu::buLikeUs);
    c.field("objNoteNewGame", &MainCode_Menu::objNoteNewGame);
    c.field("buNoteBack", &MainCode_Menu::buNoteBack);
    c.field("buNoteOk", &MainCode_Menu::buNoteOk);
    c.field("fLoadingTime", &MainCode_Menu::fLoadingTime);
}

namespace {

using SOUND = TheAudioManager::SoundManager::SOUND;
using SCENE = MySceneManager::SCENE;

// The pointer is borrowed from PLAYER_DATA and must not be kept, since StartNewGame puts another
// record in its place.
TheDataManager::ThePlayerData* record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

// A missing record counts as a first time, so Continue stays grey and New Game starts without
// asking.
bool firstTime() {
    auto* r = record();
    return !r || r->IS_FIRSTTME();
}

void openScene(SCENE _scene) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->SCENE_MANAGER.OpenScene(_scene);
}

void showPopup(POP_UP _popup) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(_popup);
}
}  // namespace

void MainCode_Menu::Start() {
    if (objUI) objUI->SetActive(false);
    if (objLoading) objLoading->SetActive(true);
    buttons::RouteClicks(this, {buContinue.get(), buNewGame.get(), buTutorial.get(), buSetting.get(),
                                buMoregame.get(), buLikeUs.get(), buNoteBack.get(), buNoteOk.get()});
    // Grey until there is a game to continue; the button stays clickable either way.
    if (buContinue)
        if (auto* image = buContinue->GetComponent<eng::Image>())
            image->color = firstTime() ? buttons::kGrey : buttons::kWhite;
    // A bar of no length would otherwise never open the menu.
    if (fLoadingTime <= 0) ShowMenu();
}

void MainCode_Menu::Update() {
    // Once the bar is full this returns at once, so ShowMenu runs a single time from here. It also
    // keeps a length of 0 away from the division below.
    if (fCountTime >= fLoadingTime) return;
    fCountTime += eng::Time::deltaTime();
    // With a length of 2, a count of 0.5 fills a quarter of the bar. A last frame that carries the
    // count to 2.03 would give 1.015, which is capped at 1.
    if (imaLoading) imaLoading->fillAmount = std::min(1.0f, fCountTime / fLoadingTime);
    if (fCountTime >= fLoadingTime) ShowMenu();
}

void MainCode_Menu::ShowMenu() {
    if (objUI) objUI->SetActive(true);
    if (objLoading) objLoading->SetActive(false);
}

void MainCode_Menu::SetButton(eng::Button* _bu) {
    TheAudioManager::Play(SOUND::uiClick);
    if (!_bu) return;
    if (_bu == buNewGame.get()) {
        if (firstTime())
            StartNewGame();
        else if (objNoteNewGame)
            objNoteNewGame->SetActive(true);
    } else if (_bu == buContinue.get()) {
        // The grey button still sends clicks, so the check is repeated here; with no game to
        // continue, only the click sound is heard.
        if (!firstTime()) {
            openScene(SCENE::Gameplay);
            TheAudioManager::Play(SOUND::horror_sound_1);
        }
    } else if (_bu == buTutorial.get()) {
        showPopup(POP_UP::tutorial);
    } else if (_bu == buSetting.get()) {
        showPopup(POP_UP::setting);
    } else if (_bu == buNoteBack.get()) {
        if (objNoteNewGame) objNoteNewGame->SetActive(false);
    } else if (_bu == buNoteOk.get()) {
        StartNewGame();
        TheAudioManager::Play(SOUND::horror_sound_1);
    } else if (_bu == buMoregame.get()) {
        if (const InfoGame* info = TheDataManager::CurrentInfo()) OpenStoreLink(*info);
    } else if (_bu == buLikeUs.get()) {
        if (const InfoGame* info = TheDataManager::CurrentInfo()) OpenGameLink(*info);
    }
}

void MainCode_Menu::StartNewGame() {
    if (TheDataManager* data = TheDataManager::GetInstance()) {
        data->PLAYER_DATA = std::make_shared<TheDataManager::ThePlayerData>();
        // Init comes before SaveHard, so the save file receives the initialised record.
        data->PLAYER_DATA->Init();
        // The old game in the save file is replaced at once; a failed save is logged by the manager
        // and the new game goes on in memory.
        data->SaveHard();
    }
    // This stands outside the block above, so the trailer opens even without a data manager.
    openScene(SCENE::Trailer);
}
