#include "game/popups/Popup.h"

#include "game/audio/TheAudioManager.h"
#include "game/popups/TheUIManager.h"

HH_COMPONENT(Popup) {
    c.field("ePopup", &Popup::ePopup);
    c.field("buBack", &Popup::buBack);
    c.op("SetButton", &Popup::SetButton);
}

void Popup::Active(bool _active) {
    if (gameObject()) gameObject()->SetActive(_active);
}

void Popup::SetButton(eng::Button* _bu) {
    if (!_bu || _bu != buBack.get()) return;
    if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(ePopup, 0);
    TheAudioManager::Play(TheAudioManager::SoundManager::SOUND::uiBack);
}

void Popup::Start() {
    if (!buBack) return;
    // The button may outlive the panel in odd content; the handle keeps the click harmless then.
    eng::Ref<Popup> self(this);
    buBack->AddListener([self] {
        if (Popup* p = self.get()) p->SetButton(p->buBack.get());
    });
}
