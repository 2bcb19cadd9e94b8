#pragma once
// The menu: a short loading bar, then continue, new game (asking first when a game is in progress),
// how to play, settings, more games and like us.
#include "engine/object.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"

class MainCode_Menu : public MySingleton<MainCode_Menu> {
  public:
    eng::Ref<eng::GameObject> objUI;
    eng::Ref<eng::GameObject> objLoading;
    eng::Ref<eng::Image> imaLoading;
    eng::Ref<eng::Button> buContinue;
    eng::Ref<eng::Button> buNewGame;
    eng::Ref<eng::Button> buTutorial;
    eng::Ref<eng::Button> buSetting;
    eng::Ref<eng::Button> buMoregame;
    eng::Ref<eng::Button> buLikeUs;
    eng::Ref<eng::GameObject> objNoteNewGame;
    eng::Ref<eng::Button> buNoteBack;
    eng::Ref<eng::Button> buNoteOk;
    float fLoadingTime = 2;
    float fCountTime = 0;  // time spent on the loading bar

    void SetButton(eng::Button* _bu) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void StartNewGame();
    void ShowMenu();
};
