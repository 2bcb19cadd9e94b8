#include "game/hints/SkipPuzzle.h"

#include <string>

#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/rooms/Puzzle.h"
#include "game/services/TheAnalyticsManager.h"

HH_COMPONENT(SkipPuzzle) {
    c.base<Popup>();
    c.field("buSkip", &SkipPuzzle::buSkip);
    c.field("txtPrice", &SkipPuzzle::txtPrice);
    c.op("Skip", &SkipPuzzle::Skip);
}

eng::Ref<SkipPuzzle> SkipPuzzle::Instance;

void SkipPuzzle::Awake() {
    if (!Instance) Instance = this;
}

void SkipPuzzle::Start() {
    Popup::Start();
    if (!buSkip) return;
    eng::Ref<SkipPuzzle> self(this);
    buSkip->AddListener([self] {
        if (SkipPuzzle* p = self.get()) p->Skip();
    });
}

void SkipPuzzle::Set(Puzzle* puzzle) {
    PuzzleToSkip = puzzle;
    const SkipPuzzleData* price = puzzle ? puzzle->SKIP_DATA() : nullptr;
    if (eng::Text* text = txtPrice.get(); text && price) text->text = std::to_string(price->iPRICE_GEM());
}

void SkipPuzzle::Skip() {
    Puzzle* puzzle = PuzzleToSkip.get();
    if (!puzzle) return;
    feedback::PlaySound(feedback::SOUND::uiClick);
    TheDataManager* data = TheDataManager::GetInstance();
    TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
    const SkipPuzzleData* price = puzzle->SKIP_DATA();
    if (!record || !price) return;
    if (record->iPlayerGem < price->iPRICE_GEM()) {
        feedback::ShowPopup(POP_UP::more_gems);
        return;
    }
    record->iPlayerGem -= price->iPRICE_GEM();
    puzzle->SetFinish();
    data->SaveDataPlayer();
    TheEventManager::PostMyGameEvent_OnUpdateUI();
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(POP_UP::skip_puzzle, 0);
    if (TheAnalyticsManager* analytics = TheAnalyticsManager::GetInstance())
        analytics->PostEvent(TheAnalyticsManager::USER_PROPERTIES::skip_puzzle_with_gem);
}
