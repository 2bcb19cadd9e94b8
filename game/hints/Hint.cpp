#include "game/hints/Hint.h"

#include "game/audio/TheAudioManager.h"
#include "game/core/ButtonRouting.h"
#include "game/data/TheDataManager.h"
#include "game/hints/TheHintManager.h"
#include "game/popups/TheUIManager.h"

HH_COMPONENT(Hint) {
    c.base<Popup>();
    c.field("buWatchHint", &Hint::buWatchHint, eng::Required);
    c.field("buNextShowedhint", &Hint::buNextShowedhint, eng::Required);
    c.field("buShowPreviuosHint", &Hint::buShowPreviuosHint, eng::Required);
    c.field("imaContent", &Hint::imaContent, eng::Required);
    c.field("spriGray", &Hint::spriGray, eng::Required);
}

void Hint::Start() {
    Popup::Start();
    buttons::RouteClicks(this, {buWatchHint.get(), buNextShowedhint.get(), buShowPreviuosHint.get()});
}

void Hint::OnEnable() {
    const TheHintManager* hints = TheHintManager::GetInstance();
    thisNewHint = hints ? hints->GetNewHint() : nullptr;
    ShowWatchButton();
    SetPicture(spriGray);
    events_.Add(TheEventManager::OnUpdateUI, this, &Hint::HandleOnUpdateUI);
}

void Hint::HandleOnUpdateUI() {
    SetPicture(spriGray);
}

void Hint::SetPicture(const eng::Sprite* sprite) {
    if (eng::Image* image = imaContent.get()) image->sprite = sprite;
}

void Hint::ShowWatchButton() {
    if (eng::Button* bu = buWatchHint.get()) bu->gameObject()->SetActive(thisNewHint != nullptr);
}

void Hint::SetButton(eng::Button* _bu) {
    if (!_bu) return;
    if (_bu == buBack.get()) {
        Popup::SetButton(_bu);
        return;
    }
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::uiClick);
    TheHintManager* hints = TheHintManager::GetInstance();
    if (_bu == buWatchHint.get()) {
        if (!thisNewHint) return;
        TheDataManager* data = TheDataManager::GetInstance();
        TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
        if (!record) return;
        if (record->iPlayerGem < kPriceGem) {
            if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(POP_UP::more_gems);
            return;
        }
        record->iPlayerGem -= kPriceGem;
        data->SaveDataPlayer();
        TheEventManager::PostMyGameEvent_OnUpdateUI();
        SetPicture(thisNewHint->sprHint);
        thisNewHint->IS_SHOWED(true);
        thisNewHint = hints ? hints->GetNewHint() : nullptr;
        ShowWatchButton();
        return;
    }
    const HintData* paged = nullptr;
    if (_bu == buNextShowedhint.get() && hints) paged = hints->GetNextShowedHint();
    if (_bu == buShowPreviuosHint.get() && hints) paged = hints->GetPreviuosShowedHint();
    if (paged && paged->sprHint) SetPicture(paged->sprHint);
}
