#include "game/hints/SkipPuzzleButton.h"

#include <string>

#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/TheUIManager.h"

HH_COMPONENT(SkipPuzzleButton) {
    c.field("DATA", &SkipPuzzleButton::DATA, eng::Required);
    c.field("txtPrice", &SkipPuzzleButton::txtPrice);
    c.op("Skip", &SkipPuzzleButton::Skip);
}

void SkipPuzzleButton::Start() {
    thisGameobject = gameObject();
    if (eng::Text* text = txtPrice.get(); text && DATA) text->text = std::to_string(DATA->iPRICE_GEM());
}

void SkipPuzzleButton::Skip() {
    TheDataManager* data = TheDataManager::GetInstance();
    TheDataManager::ThePlayerData* record = data ? data->PLAYER_DATA.get() : nullptr;
    if (!record || !DATA) return;
    if (record->iPlayerGem < DATA->iPRICE_GEM()) {
        if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Show(POP_UP::more_gems);
        return;
    }
    record->iPlayerGem -= DATA->iPRICE_GEM();
    data->SaveDataPlayer();
    TheEventManager::PostMyGameEvent_OnUpdateUI();
    isDone = true;
    if (eng::GameObject* self = thisGameobject.get()) self->SetActive(false);
}
