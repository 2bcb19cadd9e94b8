#include "game/scenes/MySceneManager.h"

#include <memory>

#include "engine/engine.h"
#include "engine/services.h"
#include "game/core/TheEventManager.h"

void MySceneManager::OpenScene(SCENE _eScene) {
    MySceneManager* registered = host_->RegisteredSwitcher();
    if (!registered) return;  // nothing could carry the switch across the load
    // A duplicate manager's switcher hands the call to the registered one, which outlives the load.
    if (registered != this) {
        registered->OpenScene(_eScene);
        return;
    }
    if (isLoadingScene) return;
    isLoadingScene = true;
    eng::Time::setTimeScale(1);
    host_->SwitchRunner().StartSequence(Switch(_eScene));
}

eng::Sequence MySceneManager::Switch(SCENE _eScene) {
    // The sequence runs on the host's component, which owns this switcher: both end together.
    SceneSwitchHost* host = host_;
    fCountTime = 1;
    host->FadeLoading(true);
    co_await eng::WaitUntil{[host] { return host->LoadingFadeDone(); }};

    std::shared_ptr<eng::SceneLoad> load = eng::Engine::current().LoadSceneAsync(SceneName(_eScene));
    load->allowSceneActivation = false;
    bool allowed = false;
    while (!load->isDone()) {
        // Held at 0.9 until the countdown has run out, however fast the load was.
        if (!allowed && load->progress() >= 0.9f && fCountTime <= 0) {
            load->allowSceneActivation = true;
            allowed = true;
            isLoadingScene = false;
            eCurrentScene = _eScene;
        }
        co_await eng::NextFrame{};
    }

    host->HideAll();
    TheEventManager::PostMyGameEvent_OnStartScene();
    host->FadeLoading(false);
    co_await eng::WaitUntil{[host] { return host->LoadingFadeDone(); }};
    host->HideLoading();
}

void MySceneManager::Update() {
    if (eng::Input::GetBackUp() && host_->CloseTopPopup()) return;
    if (fCountTime > 0) fCountTime -= eng::Time::fixedDeltaTime();
}
