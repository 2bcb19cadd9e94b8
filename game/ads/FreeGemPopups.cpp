/*
 * Chains the free-gem screens together by popup id through TheUIManager, so no screen holds a
 * pointer to another. A tap on the counter opens the offer, the offer's button opens the video
 * popup, and that one asks TheAdsManager for a video. The ads manager opens the collection popup
 * once the reward is recorded, and Get adds the gems to the player record and saves it. Managers
 * are looked up at each use and a missing one skips that step.
 */
#include "game/ads/FreeGemPopups.h"

#include <string>

#include "engine/checks.h"
#include "game/ads/TheAdsManager.h"
#include "game/audio/TheAudioManager.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"

HH_RECORD(FreeGoldData) {
    c.field("iGemToAdd", &FreeGoldData::iGemToAdd);
}

HH_COMPONENT(GemBoard) {
    c.field("txtGem", &GemBoard::txtGem);
    c.field("thisButton", &GemBoard::thisButton);
}

HH_COMPONENT(MoreGems) {
    c.base<Popup>();
    c.field("objLockToWatchAd", &MoreGems::objLockToWatchAd);
    c.field("buFreeGems", &MoreGems::buFreeGems);
    c.field("txtFreeGems", &MoreGems::txtFreeGems);
}

HH_COMPONENT(WatchAds) {
    c.base<Popup>();
    c.field("buWatchAds", &WatchAds::buWatchAds);
    c.op("WatchAd", &WatchAds::WatchAd);
}

HH_COMPONENT(GetFreeGold) {
    c.base<Popup>();
    c.field("thisFreeGoldData", &GetFreeGold::thisFreeGoldData);
    c.field("buGetFreeGold", &GetFreeGold::buGetFreeGold);
    c.op("Get", &GetFreeGold::Get);
    // Without a reward record, or one that adds nothing, a watched video would pay nothing.
    c.check([](const GetFreeGold& self, eng::Checks& k) {
        if (!self.thisFreeGoldData)
            k.problem("thisFreeGoldData", "no free-gem reward record: collecting would add nothing");
        else if (self.thisFreeGoldData->iGemToAdd <= 0)
            k.problem("thisFreeGoldData", "the free-gem reward adds no gems");
    });
}

namespace {

// Looks the manager up at the press, not when the listener is added, so Start does not need it to
// exist yet.
void show(POP_UP popup) {
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(popup);
}

}  // namespace

void GemBoard::Start() {
    if (!thisButton) return;
    thisButton->AddListener([] { show(POP_UP::more_gems); });
}

// Copies the total every frame, so the counter follows a change from anywhere without an event.
// With no record loaded the label keeps its previous text.
void GemBoard::Update() {
    eng::Text* text = txtGem.get();
    TheDataManager* data = TheDataManager::GetInstance();
    if (!text || !data || !data->PLAYER_DATA) return;
    text->text = std::to_string(data->PLAYER_DATA->iPlayerGem);
}

void MoreGems::Start() {
    Popup::Start();
    if (eng::Text* text = txtFreeGems.get()) text->text = "Get 2 golds for free";
    if (buFreeGems) buFreeGems->AddListener([] { show(POP_UP::watch_ads); });
}

void MoreGems::Update() {
    TheAdsManager* ads = TheAdsManager::Instance.get();
    eng::GameObject* lock = objLockToWatchAd.get();
    if (!ads || !lock) return;
    // Readiness can change at any time as loads finish or videos are used, so it is polled.
    // SetActive is called only when the lock's state differs from the wanted one.
    const bool locked = !ads->isReadyRewardedVideoAd();
    if (lock->activeSelf() != locked) lock->SetActive(locked);
}

void WatchAds::Start() {
    Popup::Start();
    if (!buWatchAds) return;
    // The listener keeps a Ref and checks it at each press instead of capturing a bare this
    // pointer.
    eng::Ref<WatchAds> self(this);
    buWatchAds->AddListener([self] {
        if (WatchAds* p = self.get()) p->WatchAd();
    });
}

void WatchAds::WatchAd() {
    if (TheAdsManager* ads = TheAdsManager::Instance.get())
        ads->WatchRewardedVideo(TheAdsManager::REWARED_VIDEO::free_gem);
    // Closes at once, whether or not a video started: WatchRewardedVideo returns nothing to tell
    // the two apart.
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(POP_UP::watch_ads, 0);
}

void GetFreeGold::Start() {
    Popup::Start();
    if (!buGetFreeGold) return;
    eng::Ref<GetFreeGold> self(this);
    buGetFreeGold->AddListener([self] {
        if (GetFreeGold* p = self.get()) p->Get();
    });
}

void GetFreeGold::OnEnable() {
    // Undoes the disabling done by Get; without it the popup could pay only on its first showing.
    if (eng::Button* b = buGetFreeGold.get()) b->interactable = true;
}

void GetFreeGold::Get() {
    eng::Button* button = buGetFreeGold.get();
    // The button works once a showing: a second press before the popup closes collects nothing.
    if (button && !button->interactable) return;
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::coin);
    TheDataManager* data = TheDataManager::GetInstance();
    if (data && data->PLAYER_DATA && thisFreeGoldData) {
        // With 10 gems held and a reward of 2, the record goes to 12 and is saved straight away.
        data->PLAYER_DATA->iPlayerGem += thisFreeGoldData->iGemToAdd;
        data->SaveDataPlayer();
    }
    // Posted after the gems are added, so a handler that reads the record sees the new total.
    TheEventManager::PostMyGameEvent_OnUpdateUI();
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::coin);
    // The popup stays up for the 0.5 passed to Hide, so the button has to go dead before that wait
    // begins.
    if (button) button->interactable = false;
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(POP_UP::get_free_gold, 0.5f);
}
