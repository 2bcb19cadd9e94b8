#pragma once
// The ending, reached through the house's main door: the closing song over the music, a rating
// prompt, the maker's other games, the store pages and the settings.
#include "engine/assets.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "game/core/MySingleton.h"

class MainCode_End : public MySingleton<MainCode_End> {
  public:
    eng::Ref<eng::Button> buAds1;
    eng::Ref<eng::Button> buAds2;
    eng::Ref<eng::Button> buLikeMe;
    eng::Ref<eng::Button> buMoreGame;
    eng::Ref<eng::Button> buSetting;
    const eng::AudioClip* auSongOfMom = nullptr;
    // The popups' template, built only when the ending starts without the popup manager that the
    // menu brings along (an ending opened on its own); reached from the game, the one there is stays
    // the only one.
    eng::Ref<eng::GameObject> objPopupCanvas;
    // The same for the audio manager, so an ending opened on its own plays its song and music; the
    // one brought from the game keeps the player's sound and music settings.
    eng::Ref<eng::GameObject> objAudioManager;

    // The rating prompt's delay after the ending starts, in seconds of real time.
    static constexpr float kRateUsDelay = 2;

    void SetButton(eng::Button* _bu) override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    bool bOwnAudio_ = false;  // the audio manager was made by this ending
};
