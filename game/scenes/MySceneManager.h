#pragma once
// The scene switcher. Every change of scene goes through OpenScene: the screen fades to black behind
// the loading popup, the scene loads in the background and is held back until a minimum time has
// passed, the open popups close, OnStartScene is posted and the screen fades back in. Owned and
// driven every frame by the popup manager (TheUIManager::SCENE_MANAGER), which also runs the switch,
// so a switch survives the scene it replaces.
#include <string>

#include "engine/registry.h"
#include "engine/sequence.h"

class TheUIManager;

class MySceneManager {
  public:
    enum class SCENE : int { Trailer = 0, Menu = 1, Gameplay = 2, End = 3 };

  private:
    float fCountTime = 0;  // the minimum-duration countdown, in fixed steps

  public:
    SCENE eCurrentScene = SCENE::Trailer;

  private:
    bool isLoadingScene = false;

  public:
    // Ignored while another switch is in its loading phase; nothing is queued.
    void OpenScene(SCENE _eScene);
    // The per-frame step: the back key closes the popup opened last, and the countdown runs.
    void Update(TheUIManager& _manager);

    // The name a scene is loaded by ("Gameplay").
    static std::string SceneName(SCENE _eScene);
    static bool SceneByName(const std::string& _name, SCENE& _out);

    // For tests and tools: the state of the switch in progress.
    float CountTime() const { return fCountTime; }
    bool IsLoadingScene() const { return isLoadingScene; }

  private:
    static eng::Sequence Switch(TheUIManager* _manager, SCENE _eScene);
};

HH_ENUM(MySceneManager::SCENE, {{"Trailer", MySceneManager::SCENE::Trailer},
                                {"Menu", MySceneManager::SCENE::Menu},
                                {"Gameplay", MySceneManager::SCENE::Gameplay},
                                {"End", MySceneManager::SCENE::End}})
