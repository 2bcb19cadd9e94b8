#pragma once
// The opening film's controller: the film plays on a timeline whose last signal calls
// OpenGameplay(); the skip button does the same at once.
#include "engine/object.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"

class MainCode_Film : public MySingleton<MainCode_Film> {
  public:
    eng::Ref<eng::Button> buSkip;

    void SetButton(eng::Button* _bu) override;
    // Opens the gameplay scene. A second call while that switch is loading is ignored by the
    // switcher, so the film's end and a skip may both call it.
    void OpenGameplay();

  protected:
    void Start() override;
};
