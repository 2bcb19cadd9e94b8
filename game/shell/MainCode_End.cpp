/*
 * Runs the ending scene: Awake creates missing popup and audio managers from their templates,
 * registers the buttons for click routing and sets two store icons, so that Start can play the
 * song, request the rating prompt and post the completion event. SetButton then maps a button to
 * its link or popup. Other managers are looked up at each use, and a step whose manager is absent
 * is skipped.
 */
#include "game/shell/MainCode_End.h"

#include "engine/registry.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"
#include "game/services/InfoGameLinks.h"
#include "game/services/TheAnalyticsManager.h"
#include "game/services/TheGameStoreManager.h"

HH_COMPONENT(MainCode_End) {
    c.field("buAds1", &MainCode_End::buAds1);
    c.field("buAds2", &MainCode_End::buAds2);
    c.field("buLikeMe", &MainCode_End::buLikeMe);
    c.field("buMoreGame", &MainCode_End::buMoreGame);
    c.field("buSetting", &MainCode_End::buSetting);
    c.field("auSongOfMom", &MainCode_End::auSongOfMom);
    c.field("objPopupCanvas", &MainCode_End::objPopupCanvas);
    c.field("objAudioManager", &MainCode_End::objAudioManager);
}

namespace {

using GAME = TheGameStoreManager::GAME;

// Null both without a store manager and when its list has no entry for the game, so callers need a
// single check.
const TheGameStoreManager::GameLink* linkOf(GAME _game) {
    TheGameStoreManager* store = TheGameStoreManager::GetInstance();
    return store ? store->Get(_game) : nullptr;
}

void setIcon(GAME _game, eng::Button* _bu) {
    const TheGameStoreManager::GameLink* link = linkOf(_game);
    if (link && _bu) link->SetIcon(_bu->GetComponent<eng::Image>());
}
}  // namespace

void MainCode_End::Awake() {
    // A duplicate stops here, before it can create managers or route clicks.
    if (!RegisterSingleton()) return;
    // Before the first frame, so the rating prompt has a manager to show it.
    if (!TheUIManager::GetInstance())
        if (const eng::GameObject* popups = objPopupCanvas.get()) eng::Instantiate(*popups);
    if (!TheAudioManager::GetInstance())
        if (const eng::GameObject* audio = objAudioManager.get()) {
            eng::Instantiate(*audio);
            // Looked up again because the template may not have registered a manager; Start reads
            // the flag to avoid starting the music twice.
            bOwnAudio_ = TheAudioManager::GetInstance() != nullptr;
        }
    buttons::RouteClicks(this,
                         {buAds1.get(), buAds2.get(), buLikeMe.get(), buMoreGame.get(), buSetting.get()});
    setIcon(GAME::veil_of_murmurs_1, buAds1.get());
    setIcon(GAME::veil_of_murmurs_2, buAds2.get());
}

void MainCode_End::Start() {
    // Returning early from Awake does not itself prevent Start, so the check is repeated.
    if (!IsRegisteredInstance()) return;
    if (TheAudioManager* audio = TheAudioManager::GetInstance()) {
        audio->SOUND.PlayOneShot(auSongOfMom, 1);
        // A manager made here starts its first track itself, in this same frame.
        if (!bOwnAudio_) audio->MUSIC.Play();
    }
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(POP_UP::rate_us, kRateUsDelay);
    // Analytics never holds up the ending.
    try {
        if (TheAnalyticsManager* analytics = TheAnalyticsManager::GetInstance())
            analytics->PostEvent(TheAnalyticsManager::USER_PROPERTIES::complete);
    } catch (...) {
    }
}

void MainCode_End::SetButton(eng::Button* _bu) {
    // An unassigned button field also yields null, so without this check a null argument could
    // match one and open its link.
    if (!_bu) return;
    if (_bu == buAds1.get()) {
        if (const auto* link = linkOf(GAME::veil_of_murmurs_1)) link->OpenLink();
    } else if (_bu == buAds2.get()) {
        if (const auto* link = linkOf(GAME::veil_of_murmurs_2)) link->OpenLink();
    } else if (_bu == buLikeMe.get()) {
        // Opens strLinkLike, whereas buMoreGame opens strLinkMoreGame; without a current info
        // record the click does nothing.
        if (const InfoGame* info = TheDataManager::CurrentInfo()) OpenGameLink(*info);
    } else if (_bu == buMoreGame.get()) {
        if (const InfoGame* info = TheDataManager::CurrentInfo()) OpenStoreLink(*info);
    } else if (_bu == buSetting.get()) {
        if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(POP_UP::setting);
    }
}
