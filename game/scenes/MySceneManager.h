#pragma once
// The scene switcher. Every change of scene goes through OpenScene: the screen fades to black behind
// the loading popup, the scene loads in the background and is held back until a minimum time has
// passed, the open popups close, OnStartScene is posted and the screen fades back in. Owned and
// driven every frame by the popup manager (TheUIManager::SCENE_MANAGER), which also runs the switch,
// so a switch survives the scene it replaces.
//
// The switcher sits below the popups: what it needs of its owner (the loading cover, closing the
// open popups, a component to run on) it asks through SceneSwitchHost, which the popup manager
// implements.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "game/core/ScreenIds.h"

class MySceneManager;

class SceneSwitchHost {
  public:
    // The registered host's switcher, or nullptr: a duplicate host hands its calls there.
    virtual MySceneManager* RegisteredSwitcher() = 0;
    // The component the switch runs on; it survives scene loads.
    virtual eng::Component& SwitchRunner() = 0;
    // Shows the loading popup and starts its fade to black (`_fadeIn`) or back to clear.
    virtual void FadeLoading(bool _fadeIn) = 0;
    // The fade started last has finished (also when there is no loading popup).
    virtual bool LoadingFadeDone() const = 0;
    virtual void HideLoading() = 0;
    // Closes the popups left open by the old scene.
    virtual void HideAll() = 0;
    // The back key: closes the popup opened last; false when none was closed.
    virtual bool CloseTopPopup() = 0;

  protected:
    ~SceneSwitchHost() = default;
};

class MySceneManager {
  public:
    using SCENE = ::SCENE;

  private:
    float fCountTime = 0;  // the minimum-duration countdown, in fixed steps

  public:
    SCENE eCurrentScene = SCENE::Trailer;

  private:
    bool isLoadingScene = false;

    SceneSwitchHost* host_ = nullptr;

  public:
    explicit MySceneManager(SceneSwitchHost& _host) : host_(&_host) {}
    MySceneManager(const MySceneManager&) = delete;
    MySceneManager& operator=(const MySceneManager&) = delete;

    // Ignored while another switch is in its loading phase; nothing is queued.
    void OpenScene(SCENE _eScene);
    // The per-frame step: the back key closes the popup opened last, and the countdown runs.
    void Update();

    // The name a scene is loaded by ("Gameplay").
    static std::string SceneName(SCENE _eScene) { return ::SceneName(_eScene); }
    static bool SceneByName(const std::string& _name, SCENE& _out) { return ::SceneByName(_name, _out); }

    // For tests and tools: the state of the switch in progress.
    float CountTime() const { return fCountTime; }
    bool IsLoadingScene() const { return isLoadingScene; }

  private:
    eng::Sequence Switch(SCENE _eScene);
};
