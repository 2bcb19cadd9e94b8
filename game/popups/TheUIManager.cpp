/*
 * Shows and hides the popups of LIST_POP_UP by identifier and hosts the scene switcher, which it
 * updates each frame. Show and HideNow maintain LIST_SHOWING_POPUP, from whose end CloseTopPopup
 * picks what to close, and post events on which IS_SHOWING is computed again. The loading popup is
 * kept out of that list and posts no events from Show and HideNow. Delayed calls run as sequences
 * started on this component. Only the registered instance subscribes to events, drives the
 * switcher and fills the hooks in TheDataManager.
 */
#include "game/popups/TheUIManager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/services.h"
#include "game/core/TheEventManager.h"
#include "game/data/TheDataManager.h"
#include "game/popups/Loading.h"

HH_COMPONENT(TheUIManager) {
    c.field("LIST_POP_UP", &TheUIManager::LIST_POP_UP);
    // Show has two overloads, so the cast is needed to pick the one without a delay.
    c.op("Show", static_cast<void (TheUIManager::*)(POP_UP)>(&TheUIManager::Show));
    c.op("HideAll", &TheUIManager::HideAll);
    c.op("OpenLink", &TheUIManager::OpenLink);
    c.op("OpenScene", &TheUIManager::OpenScene);
}

namespace {

void trace(const char* event, POP_UP popup) {
    if (eng::Engine* e = eng::Engine::currentOrNull()) e->trace.emit(event, {{"popup", PopupName(popup)}});
}

}  // namespace

void TheUIManager::Show(POP_UP _popup) {
    for (const eng::Ref<Popup>& ref : LIST_POP_UP) {
        Popup* p = ref.get();
        // The first live entry with this identifier wins; a later one with the same identifier is
        // not reached.
        if (!p || p->ePopup != _popup) continue;
        p->Active(true);
        p->gameObject()->SetAsLastSibling();  // drawn above every other popup
        trace("popup_shown", _popup);
        if (_popup != POP_UP::loading) {
            const bool listed = std::any_of(LIST_SHOWING_POPUP.begin(), LIST_SHOWING_POPUP.end(),
                                            [p](const eng::Ref<Popup>& s) { return s.get() == p; });
            // A popup shown again while listed keeps its single entry, so one hide is enough to
            // remove it.
            if (!listed) LIST_SHOWING_POPUP.emplace_back(p);
            TheEventManager::PostMyGameEvent_OnShowPopup();
        }
        return;
    }
}

void TheUIManager::Show(POP_UP _popup, float _delay) {
    StartSequence(ShowLater(this, _popup, _delay));
}

void TheUIManager::Hide(POP_UP _popup, float fTimeDelay) {
    // A delay of 0 takes the same path through the sequence, so a caller should not rely on the
    // popup being gone when this returns.
    StartSequence(HideLater(this, _popup, fTimeDelay));
}

eng::Sequence TheUIManager::ShowLater(TheUIManager* _self, POP_UP _popup, float _delay) {
    co_await eng::WaitRealSeconds{_delay};
    // The popup is looked up only after the wait, so one that is destroyed meanwhile is skipped by
    // Show.
    _self->Show(_popup);
}

eng::Sequence TheUIManager::HideLater(TheUIManager* _self, POP_UP _popup, float _delay) {
    co_await eng::WaitRealSeconds{_delay};
    _self->HideNow(_popup);
}

void TheUIManager::HideNow(POP_UP _popup) {
    for (const eng::Ref<Popup>& ref : LIST_POP_UP) {
        Popup* p = ref.get();
        if (!p || p->ePopup != _popup) continue;
        p->Active(false);
        trace("popup_hidden", _popup);
        if (_popup != POP_UP::loading) {
            auto it = std::find_if(LIST_SHOWING_POPUP.begin(), LIST_SHOWING_POPUP.end(),
                                   [p](const eng::Ref<Popup>& s) { return s.get() == p; });
            if (it != LIST_SHOWING_POPUP.end()) LIST_SHOWING_POPUP.erase(it);
            // Posted after the popup is deactivated, because HandleOnHidePopup looks at which
            // popups are still active.
            TheEventManager::PostMyGameEvent_OnHidePopup();
        }
        return;
    }
}

void TheUIManager::HideAll() {
    for (const eng::Ref<Popup>& ref : LIST_POP_UP) {
        Popup* p = ref.get();
        if (!p || !p->gameObject()->activeInHierarchy()) continue;
        // These two stay as they are, so IS_SHOWING can still be true afterwards if rate_us is
        // open.
        if (p->ePopup == POP_UP::loading || p->ePopup == POP_UP::rate_us) continue;
        p->Active(false);
        trace("popup_hidden", p->ePopup);
    }
    // The showing list is left as it is: the back key spends a press on each stale entry.
    TheEventManager::PostMyGameEvent_OnHidePopup();
}

// Reads the real state of the panels and not LIST_SHOWING_POPUP, which can hold stale entries
// after HideAll. The loading cover alone does not count as a popup showing.
bool TheUIManager::IsShowing() const {
    return std::any_of(LIST_POP_UP.begin(), LIST_POP_UP.end(), [](const eng::Ref<Popup>& ref) {
        const Popup* p = ref.get();
        return p && p->gameObject()->activeInHierarchy() && p->ePopup != POP_UP::loading;
    });
}

// Here the loading popup can be asked for like the others.
bool TheUIManager::IsShowing(POP_UP _popup) const {
    return std::any_of(LIST_POP_UP.begin(), LIST_POP_UP.end(), [_popup](const eng::Ref<Popup>& ref) {
        const Popup* p = ref.get();
        return p && p->ePopup == _popup && p->gameObject()->activeInHierarchy();
    });
}

Popup* TheUIManager::GetPopup(POP_UP _popup) const {
    // Inactive popups are found too, so a result does not mean that the popup is on screen.
    for (const eng::Ref<Popup>& ref : LIST_POP_UP)
        if (Popup* p = ref.get(); p && p->ePopup == _popup) return p;
    return nullptr;
}

// Runs on OnStartScene: this canvas outlives a scene switch, while the main camera may be a
// different one afterwards.
void TheUIManager::UpdateCameraForUICanvas() {
    UpdateCameraForUICanvas(eng::Camera::main());
}

void TheUIManager::UpdateCameraForUICanvas(eng::Camera* _camera) {
    eng::Canvas* canvas = thisCanvas.get();
    if (!canvas) return;
    canvas->SetRenderCamera(_camera);
    canvas->sortingLayer = kGlobalUiSortingLayer;
    canvas->sortingOrder = kGlobalUiSortingOrder;
}

void TheUIManager::OpenLink(const std::string& _link) {
    if (_link.empty()) return;  // nothing to open
    eng::App::OpenURL(_link);
}

void TheUIManager::HandleOnShowPopup() {
    IS_SHOWING = IsShowing();
}
void TheUIManager::HandleOnHidePopup() {
    IS_SHOWING = IsShowing();
}

// ---- the scene switcher's host ----

MySceneManager* TheUIManager::RegisteredSwitcher() {
    // Goes through the registered instance, since a duplicate's switcher is not updated and a
    // switch given to it would not advance.
    TheUIManager* registered = GetInstance();
    return registered ? &registered->SCENE_MANAGER : nullptr;
}

void TheUIManager::FadeLoading(bool _fadeIn) {
    // Showing comes before reading Loading::Instance, because Loading sets that in its Awake and
    // this may be its first activation.
    if (_fadeIn) Show(POP_UP::loading);
    // At the default normal speed of 0.02, a fade-in climbs from alpha 0.001 to past 1 in 50
    // updates.
    if (Loading* loading = Loading::Instance.get()) loading->Show(_fadeIn, Loading::SPEED::normal);
}

// A missing loading popup counts as a finished fade, so a switch never hangs on it.
bool TheUIManager::LoadingFadeDone() const {
    Loading* loading = Loading::Instance.get();
    return !loading || !loading->IS_LOADING();
}

bool TheUIManager::CloseTopPopup() {
    // Asks what is on screen, not what is listed: with no popup open the answer is false, even if
    // HideAll left entries behind.
    if (!IsShowing()) return false;
    // Entries whose popup is gone cannot be closed; they are dropped on the way.
    while (!LIST_SHOWING_POPUP.empty() && !LIST_SHOWING_POPUP.back()) LIST_SHOWING_POPUP.pop_back();
    if (LIST_SHOWING_POPUP.empty()) return false;
    Hide(LIST_SHOWING_POPUP.back()->ePopup, 0);
    // True means that a hide was started for the last entry, not that it has finished.
    return true;
}

// ---- lifecycle ----

void TheUIManager::Awake() {
    // Registration comes first because OnEnable, Update and OnDestroy all test for the registered
    // instance.
    const bool registered = RegisterSingleton();
    gameObject()->DontDestroyOnLoad();
    thisCanvas = GetComponent<eng::Canvas>();
    if (registered) Link(true);
}

void TheUIManager::OnEnable() {
    if (!IsRegisteredInstance()) return;
    events_.Add(TheEventManager::OnStartScene, this, &TheUIManager::UpdateCameraForUICanvas);
    events_.Add(TheEventManager::OnShowPopup, this, &TheUIManager::HandleOnShowPopup);
    events_.Add(TheEventManager::OnHidePopup, this, &TheUIManager::HandleOnHidePopup);
}

void TheUIManager::Update() {
    // A duplicate takes no part before it goes at the end of its first frame.
    if (!IsRegisteredInstance()) return;
    SCENE_MANAGER.Update();
}

void TheUIManager::OnDestroy() {
    // Its timed sequences (delayed shows and hides, a switch in progress) end with it.
    if (IsRegisteredInstance()) Link(false);
}

void TheUIManager::Link(bool _on) {
    if (!_on) {
        TheDataManager::popupManager = {};
        return;
    }
    // The hooks look the instance up on each call and capture no pointer, so a call made without a
    // manager does nothing.
    TheDataManager::popupManager.OpenScene = [](SCENE _scene) {
        if (TheUIManager* ui = GetInstance()) ui->SCENE_MANAGER.OpenScene(_scene);
    };
    TheDataManager::popupManager.Show = [](POP_UP _popup) {
        if (TheUIManager* ui = GetInstance()) ui->Show(_popup);
    };
}
