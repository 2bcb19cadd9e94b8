/*
 * Reports a missing connection and retests it on request. Check starts a sequence that polls the
 * connection and ends by hiding the popup or restoring the first message; showing the popup also
 * restores that message.
 */
#include "game/popups/info/NoInternet.h"

#include "engine/registry.h"
#include "game/popups/TheUIManager.h"

HH_COMPONENT(NoInternet) {
    c.base<Popup>();
    c.field("buCheck", &NoInternet::buCheck);
    c.field("txtContent", &NoInternet::txtContent);
    c.op("Check", &NoInternet::Check);
}

void NoInternet::Start() {
    Popup::Start();
    if (!buCheck) return;
    // No click sound here: the check itself is the answer.
    eng::Ref<NoInternet> self(this);
    // The listener holds a Ref and checks it at the click, rather than keeping a bare this.
    buCheck->AddListener([self] {
        if (NoInternet* p = self.get()) p->Check();
    });
}

void NoInternet::OnEnable() {
    SetText(kNotAvailable);
}

void NoInternet::SetButton(eng::Button* _bu) {
    if (_bu && _bu == buCheck.get())
        Check();
    else
        Popup::SetButton(_bu);
}

void NoInternet::SetText(const char* _text) {
    if (txtContent) txtContent->text = _text;
}

void NoInternet::Check() {
    if (checking_) StopSequence(checking_);
    checking_ = StartSequence(CheckSequence(this));
}

eng::Sequence NoInternet::CheckSequence(NoInternet* _self) {
    _self->SetText(kChecking);
    // With kTries at 3 the connection is tested at about 0, 1 and 2 seconds; the failure text
    // comes at 3, since the wait precedes the count check.
    int tries = kTries;
    while (true) {
        if (_self->_internetcheck.isAvailable()) {
            if (TheUIManager* ui = TheUIManager::GetInstance()) ui->Hide(POP_UP::no_internet, 0);
            co_return;
        }
        --tries;
        co_await eng::WaitRealSeconds{kTryInterval};
        if (tries <= 0) {
            _self->SetText(kNotAvailable);
            co_return;
        }
    }
}
