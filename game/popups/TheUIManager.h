#pragma once
// The persistent popup manager. Every dialogue lies on its one screen-space canvas above whatever
// scene is loaded; it shows and hides them by identifier, keeps the order they were opened in (for
// the back key), tells the game whether one is open (IS_SHOWING blocks touches on room objects),
// keeps its canvas on top of the current camera and opens web links. It owns the scene switcher and
// runs its per-frame step.
#include <string>
#include <vector>

#include "engine/components.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"
#include "game/core/ScreenIds.h"
#include "game/core/TheEventManager.h"
#include "game/popups/Popup.h"
#include "game/scenes/MySceneManager.h"

class TheUIManager : public MySingleton<TheUIManager>, private SceneSwitchHost {
  public:
    using POP_UP = ::POP_UP;
    using MySceneManager = ::MySceneManager;

    // The canvas's place among everything drawn: its own layer above the game's, and on top there.
    static constexpr int kGlobalUiSortingLayer = 1000;  // "global_ui"
    static constexpr int kGlobalUiSortingOrder = 10000;

    MySceneManager SCENE_MANAGER{*this};
    eng::Ref<eng::Canvas> thisCanvas;
    bool IS_SHOWING = false;
    std::vector<eng::Ref<Popup>> LIST_POP_UP;         // editor data: every popup panel
    std::vector<eng::Ref<Popup>> LIST_SHOWING_POPUP;  // opened by Show, not yet closed by Hide

    // Shows now: on top of the other popups; every popup but the loading one joins the showing list
    // (once) and posts OnShowPopup.
    void Show(POP_UP _popup);
    // Shows after `_delay` seconds of real time; returns at once.
    void Show(POP_UP _popup, float _delay);
    // Hides after `fTimeDelay` seconds of real time, never inside the call (also for 0).
    void Hide(POP_UP _popup, float fTimeDelay);
    // Hides every visible popup but the loading and rate-us popups, at once; OnHidePopup once.
    void HideAll() override;
    // Some popup other than the loading popup is visible.
    bool IsShowing() const;
    bool IsShowing(POP_UP _popup) const;
    Popup* GetPopup(POP_UP _popup) const;
    // The canvas renders through the scene's main camera (or the given one), above all it draws.
    void UpdateCameraForUICanvas();
    void UpdateCameraForUICanvas(eng::Camera* _camera);
    // Opens an address with the platform's URL opener (browser or store app).
    void OpenLink(const std::string& _link);

    // Shortcut of SCENE_MANAGER.OpenScene, for buttons.
    void OpenScene(MySceneManager::SCENE _eScene) { SCENE_MANAGER.OpenScene(_eScene); }

    void HandleOnShowPopup();
    void HandleOnHidePopup();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // What the scene switcher asks of its owner.
    MySceneManager* RegisteredSwitcher() override;
    eng::Component& SwitchRunner() override { return *this; }
    void FadeLoading(bool _fadeIn) override;
    bool LoadingFadeDone() const override;
    void HideLoading() override { Hide(POP_UP::loading, 0); }
    bool CloseTopPopup() override;

    void HideNow(POP_UP _popup);
    static eng::Sequence ShowLater(TheUIManager* _self, POP_UP _popup, float _delay);
    static eng::Sequence HideLater(TheUIManager* _self, POP_UP _popup, float _delay);
    void Link(bool _on);
    EventSubscriptions events_{this};
};
