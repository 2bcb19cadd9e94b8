#include "game/scenes/MySceneManager.h"

#include <memory>

#include "engine/engine.h"
#include "engine/services.h"
#include "game/core/TheEventManager.h"
#include "game/popups/TheUIManager.h"
#include "game/scenes/Loading.h"

std::string MySceneManager::SceneName(SCENE _eScene) {
    for (const auto& [name, value] : eng::EnumTraits<SCENE>::values())
        if (value == _eScene) return name;
    return {};
}

bool MySceneManager::SceneByName(const std::string& _name, SCENE& _out) {
    for (const auto& [name, value] : eng::EnumTraits<SCENE>::values()) {
        if (name == _name) {
            _out = value;
            return true;
        }
    }
    return false;
}

void MySceneManager::OpenScene(SCENE _eScene) {
    TheUIManager* manager = TheUIManager::GetInstance();
    if (!manager) return;  // nothing could carry the switch across the load
    // A duplicate manager's switcher hands the call to the registered one, which outlives the load.
    if (&manager->SCENE_MANAGER != this) {
        manager->SCENE_MANAGER.OpenScene(_eScene);
        return;
    }
    if (isLoadingScene) return;
    isLoadingScene = true;
    eng::Time::setTimeScale(1);
    manager->StartSequence(Switch(manager, _eScene));
}

namespace {

// A missing loading popup counts as a finished fade, so a switch never hangs on it.
bool FadeDone() {
    Loading* loading = Loading::Instance.get();
    return !loading || !loading->IS_LOADING();
}

void Fade(bool _fadein) {
    if (Loading* loading = Loading::Instance.get()) loading->Show(_fadein, Loading::SPEED::normal);
}

}  // namespace

eng::Sequence MySceneManager::Switch(TheUIManager* _manager, SCENE _eScene) {
    MySceneManager& self = _manager->SCENE_MANAGER;
    self.fCountTime = 1;
    _manager->Show(POP_UP::loading);
    Fade(true);
    co_await eng::WaitUntil{[] { return FadeDone(); }};

    std::shared_ptr<eng::SceneLoad> load = eng::Engine::current().LoadSceneAsync(SceneName(_eScene));
    load->allowSceneActivation = false;
    bool allowed = false;
    while (!load->isDone()) {
        // Held at 0.9 until the countdown has run out, however fast the load was.
        if (!allowed && load->progress() >= 0.9f && self.fCountTime <= 0) {
            load->allowSceneActivation = true;
            allowed = true;
            self.isLoadingScene = false;
            self.eCurrentScene = _eScene;
        }
        co_await eng::NextFrame{};
    }

    _manager->HideAll();
    TheEventManager::PostMyGameEvent_OnStartScene();
    Fade(false);
    co_await eng::WaitUntil{[] { return FadeDone(); }};
    _manager->Hide(POP_UP::loading, 0);
}

void MySceneManager::Update(TheUIManager& _manager) {
    if (eng::Input::GetBackUp() && _manager.IsShowing()) {
        // Entries whose popup is gone cannot be closed; they are dropped on the way.
        auto& showing = _manager.LIST_SHOWING_POPUP;
        while (!showing.empty() && !showing.back()) showing.pop_back();
        if (!showing.empty()) {
            _manager.Hide(showing.back()->ePopup, 0);
            return;
        }
    }
    if (fCountTime > 0) fCountTime -= eng::Time::fixedDeltaTime();
}
