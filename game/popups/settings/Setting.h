#pragma once
// The settings popup, opened from the menu, the gameplay screen and the ending: music and sound
// toggles, the game's outside links and contact mail, how to play and about us, the story film, the
// menu, and quitting.
#include "engine/object.h"
#include "engine/ui.h"
#include "game/popups/Popup.h"

class Setting : public Popup {
  public:
    eng::Ref<eng::Button> buMusic;
    eng::Ref<eng::Button> buSound;
    eng::Ref<eng::Button> buFacebook;
    eng::Ref<eng::Button> buMoregame;
    eng::Ref<eng::Button> buLike;
    eng::Ref<eng::Button> buBugReport;
    eng::Ref<eng::Button> buAboutUs;
    eng::Ref<eng::Button> buTutorial;
    eng::Ref<eng::Button> buMenu;
    eng::Ref<eng::Button> buQuit;
    eng::Ref<eng::Button> buStory;

    // The captions of the two toggles: the first text among each button's children.
    eng::Text* txtMusic() const;
    eng::Text* txtSound() const;

    // How long quitting waits after the save, in seconds of game time.
    static constexpr float kQuitDelay = 0.5f;

    void SetButton(eng::Button* _bu) override;
    // Shows the current mute state on both toggles: grey and "... off" when muted.
    void UpdateUI();

  protected:
    void Start() override;
    void OnEnable() override;
};
